#pragma once
// Deletes every engine singleton that exists, in the engine's shut-down order; for tests whose engine
// construction failed half way.
void deleteEngineSingletons();

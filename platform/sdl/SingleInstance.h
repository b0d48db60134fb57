#pragma once
// Single instance over an abstract-namespace UNIX socket named from the key, the user id and the display the
// windows go on (so the display must be open first): copies on two displays both run. Only a peer of the same
// user may ask the running copy to come forward, and only with the one activation byte.
#include "engine/core/Types.h"

namespace Platform::sdl
{

// Binds the socket; false when a running copy holds it.
bool claimInstance(const WString& key);
// Asks the running copy to come forward.
void signalInstance(const WString& key);
// True when a request to come forward arrived since the last call.
bool pollInstanceRequest();

} // namespace Platform::sdl

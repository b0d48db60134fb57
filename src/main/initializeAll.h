#pragma once
// The game's start and release callbacks, handed to the engine through the start-up record. Each step of the start
// and of the release goes onto the event trace's life channel as it is done.
#include "engine/core/Types.h"

// Creates the game's managers and modules and installs the post-process hook.
Bool initializeAll(void* userData);
// Saves and deletes what the game created; the result becomes the engine loop's result.
Bool releaseAll(void* userData);

#pragma once
// The game's start and release callbacks, handed to the engine through the start-up record.
#include "engine/core/Types.h"

// Creates the game's managers and modules and installs the post-process hook.
Bool initializeAll(void* userData);
// Saves and deletes what the game created; the result becomes the engine loop's result.
Bool releaseAll(void* userData);

// Told each step of the start and of the release as it is done ("made cApplication", "saved the player",
// "deleted cLogoModule" ...), for whoever follows the game's life from outside; none by default.
using fLifeStepObserver = void (*)(const char* step);
void setLifeStepObserver(fLifeStepObserver observer);

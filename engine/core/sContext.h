#pragma once
// The start-up record handed to cEngine: the caller owns it; the engine writes back the window it created.
#include "engine/core/Types.h"
#include "platform/sMessage.h"

using fEngineCallback = Bool (*)(void* userData);
using fPackFilter = Bool (*)(const String& packFileName);

struct sContext
{
    Platform::WindowId hWnd = 0;       // the window to use; 0: the engine creates one and stores it here
    void* hInstance = nullptr;         // the program instance (unused on this platform)
    Bool noSound = false;              // true: no sound layer is created
    fEngineCallback init = nullptr;    // the game's start callback
    fEngineCallback release = nullptr; // the game's release callback; its result is the loop's result
    void* userData = nullptr;          // handed to init and release
    const char* dataFolder = "Data";   // the data folder, relative to the program's folder
    Bool singleInstance = true;        // a second start brings the first window forward and exits
    fPackFilter packFilter = nullptr;  // which packs the file index takes; null takes every pack
    Bool userFlag = false;             // kept and reported, nothing acts on it
};

#pragma once
// The one open sound device of the process, null while there is none. Samples and music read it; the sound
// manager opens it at start-up and closes it at shut-down.
#include "engine/sound/iSoundDevice.h"

extern iSoundDevice* soundDevice;

// The sources the game makes at most: the sound manager's pool and the music source. The device is opened for
// these, so the library sizes its context for them.
constexpr UInt soundPoolSize = 32;
constexpr UInt soundSourceCount = soundPoolSize + 1;

// Opens an OpenAL device and stores it in soundDevice; false (and no device) when it does not open.
Bool createSoundDevice();
// Whether the sound manager is still opening the device in the background, without waiting for it.
Bool soundDeviceOpening();
// Waits for a device the sound manager is still opening, so that soundDevice says whether there is one.
void awaitSoundDevice();
// Closes and deletes the device in soundDevice, if any, and clears it.
void releaseSoundDevice();

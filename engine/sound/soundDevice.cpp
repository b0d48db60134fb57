/*
 * Holds the one open device in soundDevice, which createSoundDevice sets only after a successful
 * open; releaseSoundDevice closes, deletes and clears it.
 */
#include "engine/sound/soundDevice.h"

#include "engine/core/Guard.h"
#include "engine/sound/cALDevice.h"

#include <memory>

iSoundDevice* soundDevice = nullptr;

Bool createSoundDevice()
{
    return Engine::guard("bool createSoundDevice()", [&]() -> Bool {
        auto device = std::make_unique<cALDevice>(soundSourceCount);
        // On failure the unique_ptr deletes the unopened device and soundDevice keeps its earlier
        // value.
        if (!device->open())
            return false;
        soundDevice = device.release();
        return true;
    });
}

void releaseSoundDevice()
{
    Engine::guard("void releaseSoundDevice()", [&] {
        if (soundDevice == nullptr)
            return;
        soundDevice->close();
        delete soundDevice;
        soundDevice = nullptr;
    });
}

#pragma once
// A temporary world with the stores the sound layer reads: the file index over the world's data folder, the
// resource cache and the settings. Files are written before start; stop deletes in the engine's order.
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/stores/cSettings.h"
#include "engine/text/utf.h"
#include "tests/support/TestWorld.h"

class cSoundWorld
{
public:
    cSoundWorld() = default;
    ~cSoundWorld() { stop(); }

    // The "Sound" element of the settings file, e.g. R"(<Sound Sound="0.5"/>)".
    // A copy saved in the user folder by an earlier stop would hide it, so that copy goes.
    void writeSettings(const String& soundElement)
    {
        std::filesystem::remove(world.appData / "ColourCascade" / "sys" / "settings.xml");
        world.writeData("sys/settings.xml",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<main>\n  <graphics width=\"800\" "
                        "height=\"600\"/>\n  " +
                            soundElement + "\n</main>\n");
    }

    void start()
    {
        new cFileManager("pack", nullptr, utf8ToWString((world.install / "Data").string()));
        new cResourceManager();
        new cSettings("sys/settings.xml");
    }

    void stop()
    {
        delete cSettings::getInstance();
        delete cResourceManager::getInstance();
        delete cFileManager::getInstance();
    }

    cResourceManager& cache() { return *cResourceManager::getInstance(); }
    cSettings& settings() { return *cSettings::getInstance(); }

    cTestWorld world;
};

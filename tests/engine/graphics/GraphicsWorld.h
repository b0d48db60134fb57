#pragma once
// Fixture for the resources and renderer parts that need a device: a test world, the stores and the file index
// over its data folder, the resource cache and the renderer on a recording device. Data files are written between
// construction and build(), before the file index is made.
#include "engine/files/cFileManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/resources/cResourceManager.h"
#include "engine/stores/cConstants.h"
#include "engine/stores/cSettings.h"
#include "engine/text/utf.h"
#include "platform/null/cRecordingDevice.h"
#include "tests/support/TestWorld.h"

#include <memory>

class cGraphicsWorld
{
public:
    cGraphicsWorld()
    {
        auto made = std::make_unique<Platform::cRecordingRenderSystem>();
        system = made.get();
        Platform::installRenderSystem(std::move(made));
    }

    ~cGraphicsWorld()
    {
        graphics.reset();
        settings.reset();
        constants.reset();
        cache.reset();
        files.reset();
        Platform::installRenderSystem(nullptr);
    }

    void writeBytes(const String& relative, const std::vector<std::uint8_t>& bytes)
    {
        world.writeData(relative, String(bytes.begin(), bytes.end()));
    }

    // constantsXml: sections inside the constants' root; withRenderer false leaves the renderer out.
    void build(const String& constantsXml = "", Bool withRenderer = true,
               const String& settingsXml = R"(<main><graphics width="800" height="600" fullscreen="0"/></main>)")
    {
        world.writeData("sys/constants.xml",
                        "<constants><game app_directory=\"Test\"/>" + constantsXml + "</constants>");
        world.writeData("sys/settings.xml", settingsXml);
        files = std::make_unique<cFileManager>("pack", nullptr, utf8ToWString((world.install / "Data").string()));
        cache = std::make_unique<cResourceManager>();
        constants = std::make_unique<cConstants>("sys/constants.xml");
        settings = std::make_unique<cSettings>("sys/settings.xml");
        if (!withRenderer)
            return;
        context.hWnd = world.windows().createWindow(u"Brannik_test", u"test");
        graphics = std::make_unique<cGraphics>(context);
        device = system->lastDevice();
    }

    Platform::cRecordingDevice& recording() { return *device; }
    Int managedObjects() { return device->liveObjects[Platform::ePool::managed]; }

    cTestWorld world;
    sContext context;
    Platform::cRecordingRenderSystem* system = nullptr;
    Platform::cRecordingDevice* device = nullptr;
    std::unique_ptr<cFileManager> files;
    std::unique_ptr<cResourceManager> cache;
    std::unique_ptr<cConstants> constants;
    std::unique_ptr<cSettings> settings;
    std::unique_ptr<cGraphics> graphics;
};

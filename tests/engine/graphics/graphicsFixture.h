#pragma once
// A renderer on the recording device over a test world: files written into the data folder before build(),
// the file index, the resource cache, the stores and cGraphics, torn down in the engine's order.
#include "engine/files/cFileManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/resources/cResourceManager.h"
#include "engine/stores/cConstants.h"
#include "engine/stores/cSettings.h"
#include "engine/text/utf.h"
#include "platform/null/cRecordingDevice.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>

class cGraphicsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto made = std::make_unique<Platform::cRecordingRenderSystem>();
        system = made.get();
        Platform::installRenderSystem(std::move(made));
    }

    void TearDown() override
    {
        graphics.reset();
        settings.reset();
        constants.reset();
        cache.reset();
        files.reset();
        Platform::installRenderSystem(nullptr);
    }

    void writeFile(const String& relative, const std::vector<Byte>& bytes)
    {
        world.writeData(relative, String(bytes.begin(), bytes.end()));
    }

    // The stores and the cache; with renderer, cGraphics on a new recording device as well.
    void build(const String& settingsXml = R"(<main><graphics width="800" height="600" fullscreen="0"/></main>)",
               bool renderer = true)
    {
        world.writeData("sys/constants.xml", R"(<constants><game app_directory="Test"/></constants>)");
        world.writeData("sys/settings.xml", settingsXml);
        files = std::make_unique<cFileManager>("pack", nullptr, utf8ToWString((world.install / "Data").string()));
        cache = std::make_unique<cResourceManager>();
        constants = std::make_unique<cConstants>("sys/constants.xml");
        settings = std::make_unique<cSettings>("sys/settings.xml");
        context.hWnd = world.windows().createWindow(u"Brannik_test", u"test");
        if (!renderer)
            return;
        graphics = std::make_unique<cGraphics>(context);
        device = system->lastDevice();
        ASSERT_NE(device, nullptr);
        device->calls.clear();
    }

    // The frame's vertex buffer as the device holds it.
    const Platform::cRecordingVertexBuffer& vertexBuffer() const
    {
        return *static_cast<const Platform::cRecordingVertexBuffer*>(device->state.stream);
    }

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

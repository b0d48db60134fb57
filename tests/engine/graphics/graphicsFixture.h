#pragma once
// The renderer tests' fixture: a cTestWorld with the stores and the renderer on a recording device, under the
// names these tests use. New tests take a cTestWorld directly (tests/support/TestWorld.h).
#include "engine/files/cFileManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/resources/cResourceManager.h"
#include "engine/stores/cConstants.h"
#include "engine/stores/cSettings.h"
#include "platform/null/cRecordingDevice.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

class cGraphicsFixture : public ::testing::Test
{
protected:
    void writeFile(const String& relative, const std::vector<Byte>& bytes) { world.writeData(relative, bytes); }

    // Small constants, the given settings and the stores; with renderer, cGraphics on a new recording device as
    // well, its calls so far cleared.
    void build(const String& settingsXml = R"(<main><graphics width="800" height="600" fullscreen="0"/></main>)",
               bool renderer = true)
    {
        world.writeConstants("", gameAttributes);
        world.writeSettings(settingsXml);
        if (renderer)
            world.withRenderer();
        world.withStores().start();
        files = &world.files();
        cache = &world.cache();
        constants = &world.constants();
        settings = &world.settings();
        if (!renderer)
            return;
        system = &world.renderSystem();
        graphics = &world.graphics();
        device = &world.device();
        device->calls.clear();
    }

    // The frame's vertex buffer as the device holds it.
    const Platform::cRecordingVertexBuffer& vertexBuffer() const
    {
        return *static_cast<const Platform::cRecordingVertexBuffer*>(device->state.stream);
    }

    // Attributes the small constants' "game" section gets.
    String gameAttributes;
    cTestWorld world;
    sContext& context = world.context();
    Platform::cRecordingRenderSystem* system = nullptr;
    Platform::cRecordingDevice* device = nullptr;
    cFileManager* files = nullptr;
    cResourceManager* cache = nullptr;
    cConstants* constants = nullptr;
    cSettings* settings = nullptr;
    cGraphics* graphics = nullptr;
};

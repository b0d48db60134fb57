#pragma once
// The UI tests' fixture: the game tests' world (tests/support/WorldFixture.h: the stores, the test pictures, the
// frame clock and the frame driver, on request the renderer) with the renderer's parts under the names these tests
// use. New tests take a cWorldFixture or a cTestWorld directly.
#include "engine/Ui/UI.h"
#include "engine/core/cScavenger.h"
#include "tests/engine/graphics/decode/imageFixtures.h"
#include "tests/support/WorldFixture.h"

#include <cstring>
#include <vector>

class cUiFixture : public cWorldFixture
{
protected:
    // The world's start, then the resource cache and, with the renderer, cGraphics and its recording device.
    void start(bool renderer = true)
    {
        cWorldFixture::start(renderer);
        cache = &world.cache();
        if (!renderer)
            return;
        graphics = &world.graphics();
        device = &world.device();
    }

    void writeFile(const String& relative, const std::vector<Byte>& bytes) { world.writeData(relative, bytes); }

    // The frame's vertex buffer as the device holds it.
    const Platform::cRecordingVertexBuffer& vertexBuffer() const
    {
        return *static_cast<const Platform::cRecordingVertexBuffer*>(device->state.stream);
    }

    // The start-up record, whose window the renderer draws in.
    sContext& context = world.context();
    cResourceManager* cache = nullptr;
    cGraphics* graphics = nullptr;
    Platform::cRecordingDevice* device = nullptr;
};

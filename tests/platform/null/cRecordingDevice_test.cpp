/*
 * Tests cRecordingDevice, a render device that logs each call as a string in calls and keeps every
 * accepted draw, with the render states of that moment, in draws. The first test holds it to the
 * shared renderDeviceContract rules, and the second checks which draws are kept. The third checks
 * that cRecordingRenderSystem's recordCalls choice reaches each device it makes while state and
 * present counts are still kept. Each device is made with new or by the system and ended with
 * release.
 */
#include "platform/null/cRecordingDevice.h"

#include "tests/platform/renderDeviceContract.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace
{

// A 64x64 windowed back buffer with one buffer and a d24s8 depth-stencil surface.
sPresentParams windowed()
{
    sPresentParams params;
    params.backBufferWidth = 64;
    params.backBufferHeight = 64;
    params.backBufferFormat = eFormat::x8r8g8b8;
    params.backBufferCount = 1;
    params.windowed = true;
    params.enableAutoDepthStencil = true;
    params.autoDepthStencilFormat = eFormat::d24s8;
    return params;
}

} // namespace

// The same rules the GL check holds the GL device to under Xvfb.
TEST(RecordingDevice, KeepsTheStateRulesEveryDeviceKeeps)
{
    // The contract check returns the text of each rule the device broke, and each one is reported
    // as a failure.
    auto* device = new cRecordingDevice(windowed());
    for (const std::string& rule : renderDeviceContract::check(*device))
        ADD_FAILURE() << "broken: " << rule;
    device->release();
}

TEST(RecordingDevice, RecordsOnlyTheDrawsThatGoAhead)
{
    auto* device = new cRecordingDevice(windowed());
    iVertexBuffer* vertices = nullptr;
    iIndexBuffer* indices = nullptr;
    // With a 24-byte stride, 96 bytes hold four vertices; 24 bytes of 32-bit indices hold six.
    ASSERT_EQ(device->createVertexBuffer(96, usage::writeOnly, 0x142, ePool::managed, vertices), eResult::ok);
    ASSERT_EQ(device->createIndexBuffer(24, usage::writeOnly, eFormat::index32, ePool::managed, indices), eResult::ok);
    device->setStreamSource(0, vertices, 24);
    device->setIndices(indices, 0);
    device->setRenderState(eRenderState::lighting, 0);
    device->beginScene();
    // Six 32-bit indices: two triangles fit, a third does not; no primitives draw nothing.
    EXPECT_EQ(device->drawIndexedPrimitive(ePrimitive::triangleList, 0, 4, 0, 2), eResult::ok);
    EXPECT_EQ(device->drawIndexedPrimitive(ePrimitive::triangleList, 0, 4, 3, 2), eResult::invalidCall);
    EXPECT_EQ(device->drawIndexedPrimitive(ePrimitive::triangleList, 0, 4, 0, 0), eResult::ok);
    // A fan of 4 primitives needs 4 + 2 = 6 indices, exactly what the buffer holds.
    EXPECT_EQ(device->drawIndexedPrimitive(ePrimitive::triangleFan, 0, 4, 0, 4), eResult::ok);
    device->endScene();
    // The refused draw and the zero-primitive draw both go unrecorded, although the latter returns
    // ok.
    ASSERT_EQ(device->draws.size(), 2u);
    EXPECT_EQ(device->draws[0].primitiveCount, 2u);
    // The recorded draw keeps lighting at the 0 set before the scene.
    EXPECT_EQ(device->draws[0].renderStates[static_cast<size_t>(eRenderState::lighting)], 0u);
    EXPECT_EQ(device->draws[1].type, ePrimitive::triangleFan);
    // Every call is in the log, the refused ones too.
    EXPECT_EQ(std::count_if(device->calls.begin(), device->calls.end(),
                            [](const String& call) { return call.rfind("drawIndexedPrimitive", 0) == 0; }),
              4);
    vertices->release();
    indices->release();
    device->release();
}

// The render system's choice reaches every device it makes: off, a device that draws keeps neither call lines nor
// draws, and still keeps the state its calls set.
TEST(RecordingDevice, KeepsNoRecordWhenItsSystemRecordsNoCalls)
{
    for (const Bool record : {true, false})
    {
        SCOPED_TRACE(record ? "recording" : "not recording");
        cRecordingRenderSystem system;
        system.recordCalls = record;
        iRenderDevice* made = nullptr;
        ASSERT_EQ(system.createDevice(1, windowed(), made), eResult::ok);
        // The system's devices are cRecordingDevice, so the cast gives access to draws, calls and
        // presents.
        auto* device = static_cast<cRecordingDevice*>(made);
        iVertexBuffer* vertices = nullptr;
        iIndexBuffer* indices = nullptr;
        ASSERT_EQ(device->createVertexBuffer(96, usage::writeOnly, 0x142, ePool::managed, vertices), eResult::ok);
        ASSERT_EQ(device->createIndexBuffer(24, usage::writeOnly, eFormat::index32, ePool::managed, indices),
                  eResult::ok);
        device->setStreamSource(0, vertices, 24);
        device->setIndices(indices, 0);
        device->setRenderState(eRenderState::lighting, 0);
        device->beginScene();
        EXPECT_EQ(device->drawIndexedPrimitive(ePrimitive::triangleList, 0, 4, 0, 2), eResult::ok);
        device->endScene();
        device->present();
        EXPECT_EQ(device->draws.size(), record ? 1u : 0u);
        EXPECT_EQ(device->calls.empty(), !record);
        UInt lighting = 1;
        // With recording off, the state set earlier is still kept and the present is still
        // counted.
        device->getRenderState(eRenderState::lighting, lighting);
        EXPECT_EQ(lighting, 0u);
        EXPECT_EQ(device->presents, 1);
        vertices->release();
        indices->release();
        made->release();
    }
}

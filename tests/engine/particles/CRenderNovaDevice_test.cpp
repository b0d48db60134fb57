/*
 * Tests the link between the particle library's drawing interface and the recording graphics
 * device, then the path from an effect record through the renderer to an emitter.
 * RenderNovaDeviceTest builds the graphics fixture and reads render states back from the recording
 * device. NovaBridgeTest adds an effect file with one emitter template of one layer, plus an
 * emitter made from that template, and draws a record through beginRender, render and endRender.
 * The recording device's call log and its queued failures let each test see what reached the
 * device, or make a device call fail.
 */
#include "engine/particles/CRenderNovaDevice.h"

#include "engine/graphics/cGraphics.h"
#include "engine/particles/CEffectFile.h"
#include "engine/particles/CEmitter.h"
#include "engine/particles/CLayerTemplate.h"
#include "engine/particles/CNovaGraphicsException.h"
#include "engine/particles/CParticleLibrary.h"
#include "engine/particles/NovaEffect/sNovaData.h"
#include "platform/null/cRecordingDevice.h"
#include "tests/engine/graphics/graphicsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace NovaParticles;
using namespace NovaParticles::NovaGraphics;

namespace
{

class RenderNovaDeviceTest : public cGraphicsFixture
{
protected:
    void SetUp() override { build(); }

    // Reads back the value the recording device holds for a render state, so a test can check what
    // a setter sent.
    UInt state(Platform::eRenderState which) const { return device->state.renderState(which); }
};

TEST_F(RenderNovaDeviceTest, BlendFactorsMapAndOutOfRangeChangesNothing)
{
    CRenderNovaDevice nova(device);
    // Factors 4 and 5 become the source-alpha and inverse-source-alpha blends on the device; the
    // call returns 0.
    EXPECT_EQ(nova.SetBlendFunc(4, 5), 0);
    EXPECT_EQ(state(Platform::eRenderState::srcBlend), static_cast<UInt>(Platform::eBlend::srcAlpha));
    EXPECT_EQ(state(Platform::eRenderState::destBlend), static_cast<UInt>(Platform::eBlend::invSrcAlpha));
    // The log is emptied so the checks below see only calls made by the rejected requests.
    device->calls.clear();
    // A factor of 9 or -1 falls outside the mapped range: the call still returns 0 but sends
    // nothing to the device.
    EXPECT_EQ(nova.SetBlendFunc(9, 5), 0);
    EXPECT_EQ(nova.SetBlendFunc(1, -1), 0);
    EXPECT_TRUE(device->calls.empty());
    // Render state 3 and drawing zero quads from no vertices also return 0 and leave the log
    // empty.
    EXPECT_EQ(nova.SetRenderState(3, 1), 0);
    EXPECT_TRUE(device->calls.empty());
    EXPECT_EQ(nova.DrawQuads(nullptr, 0, 0, 0), 0);
    EXPECT_TRUE(device->calls.empty());
}

TEST_F(RenderNovaDeviceTest, QuadIndicesAndTextureBytes)
{
    CRenderNovaDevice nova(device);
    // Two quads need six 16-bit indices each, so the buffer holds 2 × 6 × 2 = 24 bytes.
    CreateQuadIndexBuffer(nova, 2);
    auto* indices = static_cast<CRenderNovaIndexBuffer*>(nova.GetQuadIndexBuffer());
    const auto& bytes = static_cast<Platform::cRecordingIndexBuffer*>(indices->buffer)->bytes;
    ASSERT_EQ(bytes.size(), 24u);
    std::uint16_t values[12];
    std::memcpy(values, bytes.data(), sizeof(values));
    // Each quad splits into the triangles (0,2,3) and (0,1,2) of its own four vertices, and the
    // second quad adds 4 to every index.
    EXPECT_EQ(std::vector<std::uint16_t>(values, values + 12),
              (std::vector<std::uint16_t>{0, 2, 3, 0, 1, 2, 4, 6, 7, 4, 5, 6}));

    unsigned char pixel[4] = {10, 20, 30, 40};
    CImage image(pixel, 1, 1, 0);
    ITexture* texture = nullptr;
    ASSERT_EQ(nova.CreateTexture(&texture, &image, 0), 0);
    const auto& level =
        static_cast<Platform::cRecordingTexture*>(static_cast<CRenderNovaTexture*>(texture)->texture)->levels[0].bytes;
    // The first and third bytes swap places on upload, so 10,20,30,40 is stored as 30,20,10,40
    // while the fourth byte stays put.
    EXPECT_EQ(std::vector<Byte>(level.begin(), level.begin() + 4), (std::vector<Byte>{30, 20, 10, 40}));
    unsigned system = 0, textureBytes = 0;
    texture->GetMemoryUsage(system, textureBytes);
    // This one-pixel texture is reported as 12 system bytes and 4 texture bytes.
    EXPECT_EQ(system, 12u);
    EXPECT_EQ(textureBytes, 4u);
    // CreateTexture handed the texture to the caller, so the test deletes it.
    delete texture;

    // The next createIndexBuffer call on the recording device fails with outOfVideoMemory, so
    // building the buffer again must throw CNovaGraphicsException with this message.
    device->failures["createIndexBuffer"].push_back(Platform::eResult::outOfVideoMemory);
    try
    {
        CreateQuadIndexBuffer(nova, 2);
        ADD_FAILURE() << "no exception";
    }
    catch (const CNovaGraphicsException& error)
    {
        EXPECT_STREQ(error.GetMessage(), "Can't create quad index buffer");
    }
}

// An effect of one layer with one particle drawn through the renderer.
class NovaBridgeTest : public RenderNovaDeviceTest
{
protected:
    void SetUp() override
    {
        RenderNovaDeviceTest::SetUp();
        // The effect file is built on the library the graphics object holds, and the emitter
        // points at the file's first emitter template.
        file = std::make_unique<CEffectFile>(graphics->getNovaLibrary());
        file->AddEmitterTemplate().AddLayer();
        emitter = std::make_unique<CEmitter>(&static_cast<CEmitterTemplate&>(*file->GetEmitterTemplate(0)));
    }
    // The emitter is released before the file that owns the template it points at.
    void TearDown() override
    {
        emitter.reset();
        file.reset();
    }

    // A whole frame, because the record's placement is applied only while rendering.
    void draw(sNovaData& data)
    {
        graphics->beginRender();
        graphics->render(data, 0);
        graphics->endRender();
    }

    std::unique_ptr<CEffectFile> file;
    std::unique_ptr<CEmitter> emitter;
};

TEST_F(NovaBridgeTest, ThePlacementIsSentOnlyWhenNeeded)
{
    ASSERT_NE(graphics->getNovaLibrary(), nullptr);
    sNovaData data;
    data.effect = emitter.get();
    data.position[0] = 100;
    data.position[1] = 50;
    data.offset[0] = 10;
    data.z = 3;
    draw(data);
    float x = 0, y = 0, z = 0;
    emitter->GetPosition(x, y, z);
    // With the default scale, the emitter gets only the offset and z, so it sits at (10, 0, 3) and
    // not at the record's position (100, 50).
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 3.0f);
    // Drawing clears dirty once the placement has been sent.
    EXPECT_FALSE(data.dirty);

    data.scale = 2;
    data.offset[0] = 0;
    data.dirty = true;
    draw(data);
    emitter->GetPosition(x, y, z);
    // With scale 2 and offset 0, the emitter lands at the record's position negated, (-100, -50),
    // and takes scale 2.
    EXPECT_EQ(x, -100.0f);
    EXPECT_EQ(y, -50.0f);
    EXPECT_EQ(emitter->GetScale(), 2.0f);

    // Nothing changed: the emitter keeps what it was given, even when moved meanwhile.
    emitter->Move(1, 1, 1);
    // dirty is false again and no screen change happened, so this draw sends nothing and the Move
    // to (1, 1, 1) stays.
    draw(data);
    emitter->GetPosition(x, y, z);
    EXPECT_EQ(x, 1.0f);

    // With the local matrix on, the placement is written into data.matrix instead: an identity
    // rotation, the position (100, 50, 3) in the last column, and a local matrix on the emitter
    // that is no longer the identity.
    data.use_local_matrix = true;
    data.scale = 1;
    data.dirty = true;
    draw(data);
    EXPECT_EQ(data.matrix.m[0][0], 1.0f);
    EXPECT_EQ(data.matrix.m[0][3], 100.0f);
    EXPECT_EQ(data.matrix.m[1][3], 50.0f);
    EXPECT_EQ(data.matrix.m[2][3], 3.0f);
    EXPECT_TRUE(emitter->IsLocalMatrixIdentity() == false);
}

TEST_F(NovaBridgeTest, GoingFullScreenPlacesTheEffectAgainOnTheScaledArea)
{
    sNovaData data;
    data.effect = emitter.get();
    data.position[0] = 100;
    data.position[1] = 50;
    data.offset[0] = 10;
    draw(data);
    float x = 0, y = 0, z = 0;
    emitter->GetPosition(x, y, z);
    EXPECT_EQ(x, 10.0f);

    // The 1920 x 1080 display: the logical screen scaled by 1.8 from (240, 0). Nothing of the record changed; the
    // switch alone sends the placement again.
    settings->setPropertyT("graphics", "fullscreen", true);
    graphics->setNeedReset(true);
    draw(data);
    ASSERT_TRUE(graphics->isFullscreen());
    ASSERT_FLOAT_EQ(graphics->getScaleX(), 1.8f);
    EXPECT_FLOAT_EQ(emitter->GetScale(), 1.8f);
    emitter->GetPosition(x, y, z);
    // 258 = 10 × 1.8 + 240: the offset is scaled and shifted by the left edge of the scaled area,
    // matching the windowed x of 10.
    EXPECT_FLOAT_EQ(x, 258.0f);
    EXPECT_NEAR(y, 0.0f, 1e-4f);
    EXPECT_TRUE(data.placed_fullscreen);

    // Turned a quarter on the local matrix: the rotation in the upper rows, the placement in the last column.
    data.use_local_matrix = true;
    // A quarter turn has a cosine near 0 and a sine of 1, so m[0][1] is -1 and m[1][0] is 1.
    data.angle = 1.5707964f;
    data.dirty = true;
    draw(data);
    EXPECT_NEAR(data.matrix.m[0][0], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(data.matrix.m[0][1], -1.0f);
    EXPECT_FLOAT_EQ(data.matrix.m[1][0], 1.0f);
    // x = 180 + 240 + 18 = 438 and y = 50 × 1.8 = 90.
    EXPECT_FLOAT_EQ(data.matrix.m[0][3], 100 * 1.8f + 240 + 10 * 1.8f);
    EXPECT_FLOAT_EQ(data.matrix.m[1][3], 50 * 1.8f);
}

TEST_F(NovaBridgeTest, AnEffectBetweenTwoSpritesIsAChunkOfItsOwnInsideAStateBlock)
{
    sNovaData data;
    data.effect = emitter.get();
    iGraphics::sSprite sprite;
    graphics->beginRender();
    graphics->render(sprite, String(), 0, 0);
    // Render type 7 is stored in the effect's chunk together with the record.
    graphics->render(data, 7);
    graphics->render(sprite, String(), 0, 0);
    const std::list<cGraphics::sChunk>& chunks = graphics->getChunks();
    // After sprite, effect, sprite, two chunks exist and the last one is the effect's.
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks.back().nova, &data);
    EXPECT_EQ(chunks.back().render_type, 7u);
    device->calls.clear();
    graphics->endRender();
    // Returns the index of the first logged call that begins with the given name, or the log's
    // size when none does.
    const auto at = [this](const String& call) {
        return std::find_if(device->calls.begin(), device->calls.end(),
                            [&](const String& line) { return line.rfind(call, 0) == 0; }) -
               device->calls.begin();
    };
    const auto create = at("createStateBlock");
    const auto apply = at("applyStateBlock");
    // The state block must have been created at all, not merely found at the end of the log.
    ASSERT_LT(create, static_cast<long>(device->calls.size()));
    // Creation, capture, apply and deletion of the state block must come in that order.
    EXPECT_LT(create, at("captureStateBlock"));
    EXPECT_LT(at("captureStateBlock"), apply);
    EXPECT_LT(apply, at("deleteStateBlock"));
}

} // namespace

/*
 * Tests how particles become screen quads. It covers the corner positions, packed colour and
 * texture coordinates that BuildParticleQuad writes, and the fill that batches quads into draws on
 * a recording device. It also covers the test that decides whether a particle is drawn, and the
 * box an emitter reports around what it would draw. The QuadTest fixture owns a library attached
 * to a recording device and an effect with one emitter template and one layer. It places particles
 * directly into an emitter's first layer list, so each test controls every input. Quads are read
 * back from Quad, which builds a single particle's four vertices, or from the bytes uploaded to
 * the recording vertex buffer.
 */
#include "engine/particles/CParticleQuads.h"

#include "engine/particles/CEffectFile.h"
#include "engine/particles/CEmitter.h"
#include "engine/particles/CLayerTemplate.h"
#include "engine/particles/CMeshSet.h"
#include "engine/particles/CParticle.h"
#include "engine/particles/CParticleLibrary.h"
#include "engine/particles/CParticlePool.h"
#include "engine/particles/CRecordingNovaDevice.h"
#include "engine/particles/CShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace NovaParticles;
using NovaGraphics::CRecordingNovaDevice;

namespace
{

// Matches the 28-byte vertex the library writes when no flags are set: 4 * 4 bytes of position, 4
// of packed colour, and 8 of texture coordinates; filled from uploaded bytes by memcpy.
struct SVertex
{
    float x, y, z, w;
    std::uint32_t colour;
    float u, v;
};

class QuadTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so the effect is made from the library before the
    // template and the layer are added to it. The device is attached in the body, once every
    // member exists.
    QuadTest() : effect(&library), root(effect.AddEmitterTemplate()), layer(root.AddLayer())
    {
        library.AttachDevice(&device, nullptr);
    }
    // Detaching before members are destroyed releases the vertex buffer while the device,
    // destroyed before the library, still exists.
    ~QuadTest() override { library.DetachDevice(); }

    // A live particle of the emitter's first layer, white, opaque, of size 1, at a position.
    CParticle* Add(CEmitter& emitter, float x, float y, int frame = 0, float visibility = 1.0f)
    {
        CLayerState& state = emitter.GetLayerState(0);
        // PushHead only links the particle; the layer's count is kept separately and must be
        // raised as well.
        CParticle* p = CParticlePool::NewParticle();
        state.PushHead(p);
        ++state.count;
        p->alive = true;
        p->position[0] = x;
        p->position[1] = y;
        // Ageing (Prepare) keeps these: the base values times neutral over-life curves, far from the end of life.
        p->sizeX = p->baseSizeX = 1;
        p->sizeY = p->baseSizeY = 1;
        p->visibility = p->baseVisibility = visibility;
        p->lifetime = 1000;
        p->frame = frame;
        return p;
    }

    std::vector<SVertex> Quad(CEmitter& emitter, const CParticle& p)
    {
        CLayerState& state = emitter.GetLayerState(0);
        // Frame 0's geometry is worked out on the layer state before the quad is built, so a layer
        // change made between calls is picked up.
        UpdateFrameGeometry(state, 0);
        std::vector<SVertex> out(4);
        BuildParticleQuad(p, state, reinterpret_cast<unsigned char*>(out.data()), false);
        return out;
    }

    CParticleLibrary library;
    CRecordingNovaDevice device;
    CEffectFile effect;
    CEmitterTemplate& root;
    CLayerTemplate& layer;
};

TEST_F(QuadTest, AParticleOfSizeOneIsA128SquareCentredOnIt)
{
    CEmitter emitter(&root);
    // Size 1 spans 128 units: x runs from 100 - 64 = 36 to 100 + 64 = 164, and y from 136 to 264.
    CParticle* p = Add(emitter, 100, 200);
    std::vector<SVertex> q = Quad(emitter, *p);
    EXPECT_EQ(q[0].x, 36.0f);
    EXPECT_EQ(q[0].y, 136.0f);
    EXPECT_EQ(q[2].x, 164.0f);
    EXPECT_EQ(q[2].y, 264.0f);
    EXPECT_EQ(q[0].w, 1.0f);
    EXPECT_EQ(q[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(q[1].u, 1.0f);
    EXPECT_EQ(q[3].v, 1.0f);

    // A pivot x of 1 shifts the square by half its width, so its right edge, vertex 1, lands on
    // the particle's x of 100.
    layer.pivot[0] = 1;
    q = Quad(emitter, *p);
    EXPECT_EQ(q[1].x, 100.0f);

    // The multiplier's alpha of 0.5 gives 0.5 * 255 = 127.5, which rounds to 128 in the top byte.
    emitter.SetColorMultiplier(1, 1, 1, 0.5f);
    q = Quad(emitter, *p);
    EXPECT_EQ(q[0].colour >> 24, 128u);
    // Channels above 1 are held at 255.
    p->color[0] = 3.0f;
    p->color[1] = -1.0f;
    emitter.SetColorMultiplier(1, 1, 1, 1);
    q = Quad(emitter, *p);
    // Alpha is in the top byte, then red, green and blue, so red 255, green 0 and blue 255 give
    // 0xFFFF00FF.
    EXPECT_EQ(q[0].colour, 0xFFFF00FFu);
}

TEST_F(QuadTest, ColourChannelsAreHeldToOneByteEach)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct SCase
    {
        float channel;
        std::uint32_t byte;
    };
    // Channels round to nearest: 0.001 * 255 = 0.255 gives 0, 0.002 * 255 = 0.51 gives 1, and
    // 0.998 * 255 = 254.49 gives 254. NaN packs to 0, +inf to 255 and -inf to 0.
    const SCase cases[] = {{0.0f, 0},   {-0.0f, 0},  {0.001f, 0}, {0.002f, 1}, {0.5f, 128}, {0.998f, 254},
                           {1.0f, 255}, {2.0f, 255}, {-1.0f, 0},  {nan, 0},    {inf, 255},  {-inf, 0}};
    CEmitter emitter(&root);
    CParticle* p = Add(emitter, 0, 0);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.channel);
        p->color[0] = c.channel;
        p->color[1] = 0.0f;
        p->color[2] = 1.0f;
        p->color[3] = 1.0f;
        p->visibility = c.channel;
        const std::uint32_t colour = Quad(emitter, *p)[0].colour;
        // Red sits in bits 16..23; green 0 and blue 1 must leave 0x00FF in the low half.
        EXPECT_EQ((colour >> 16) & 0xFFu, c.byte);
        EXPECT_EQ(colour & 0xFFFFu, 0x00FFu);
        // The visibility is held the same way before it scales the alpha.
        EXPECT_EQ(colour >> 24, c.byte);
    }
}

TEST_F(QuadTest, AQuarterTurnMovesEveryCornerOnByOne)
{
    CEmitter emitter(&root);
    CParticle* p = Add(emitter, 100, 200);
    // Just over pi / 2: each corner moves to where the next one was, within 1e-3, and z stays 0.
    p->angle = 1.5707964f;
    const std::vector<SVertex> q = Quad(emitter, *p);
    const float expected[4][2] = {{164, 136}, {164, 264}, {36, 264}, {36, 136}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(q[static_cast<std::size_t>(i)].x, expected[i][0], 1e-3f);
        EXPECT_NEAR(q[static_cast<std::size_t>(i)].y, expected[i][1], 1e-3f);
        EXPECT_EQ(q[static_cast<std::size_t>(i)].z, 0.0f);
    }
}

TEST_F(QuadTest, FollowEmitterAndTheLocalMatrix)
{
    CEmitter emitter(&root);
    CParticle* p = Add(emitter, 10, 0);
    p->offset[0] = 10;
    // Prepare moves the emitter by 50 in x. With followEmitter 0 the quad stays at the particle's
    // x of 10; with 1 it follows to 60.
    emitter.Prepare(0, 0, 50, 0, 0, false);
    layer.followEmitter = 0;
    EXPECT_EQ(Quad(emitter, *p)[0].x, 10.0f - 64.0f);
    layer.followEmitter = 1;
    EXPECT_EQ(Quad(emitter, *p)[0].x, 60.0f - 64.0f);

    Matrix34 m;
    MatrixIdentity(&m);
    // The local matrix's translation column (5, 7) shifts the finished quad.
    m.m[0][3] = 5;
    m.m[1][3] = 7;
    emitter.SetLocalMatrix(&m);
    const std::vector<SVertex> q = Quad(emitter, *p);
    EXPECT_EQ(q[0].x, 60.0f - 64.0f + 5.0f);
    EXPECT_EQ(q[0].y, -64.0f + 7.0f);
}

TEST_F(QuadTest, TheFillBatchesFiveHundredAndTwelveQuadsAndCutsAtFrames)
{
    CEmitter emitter(&root);
    device.calls.clear();
    // An emitter with no particles draws nothing and makes no device call.
    EXPECT_EQ(emitter.Render(), 0);
    EXPECT_TRUE(device.calls.empty());

    for (int i = 0; i < 600; ++i)
        Add(emitter, static_cast<float>(i), 0);
    EXPECT_EQ(emitter.Render(), 600);
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].firstQuad, 0u);
    EXPECT_EQ(device.draws[0].quadCount, 512u);
    EXPECT_EQ(device.draws[1].firstQuad, 0u);
    EXPECT_EQ(device.draws[1].quadCount, 88u);
    EXPECT_EQ(library.GetWriteCursor(), 352);
    // The default layer blends with source alpha onto the destination times one.
    EXPECT_EQ(device.draws[0].source, NovaGraphics::Blend::sourceAlpha);
    EXPECT_EQ(device.draws[0].destination, NovaGraphics::Blend::one);
}

TEST_F(QuadTest, AlternatingFramesAndVisibility)
{
    CShape& shape = effect.AddShape();
    shape.AddFrame();
    shape.AddFrame();
    layer.shape = &shape;
    layer.hasShape = true;
    CEmitter emitter(&root);
    for (int i = 0; i < 4; ++i)
        Add(emitter, 0, 0, i % 2);
    // The fill passes over the particle of visibility 0.01 but draws the one of 0.011.
    Add(emitter, 0, 0, 1, 0.01f);
    Add(emitter, 0, 0, 1, 0.011f);
    EXPECT_EQ(emitter.Render(), 5);
    // Oldest first: frames 0, 1, 0, 1, then the visible one of frame 1 joins the last batch.
    ASSERT_EQ(device.draws.size(), 4u);
    EXPECT_EQ(device.draws[3].quadCount, 2u);
}

TEST_F(QuadTest, ChainedEmittersDrawTogetherAndGetTheirListsBack)
{
    CEmitter a(&root), b(&root);
    Add(a, 0, 0);
    Add(b, 1, 0);
    Add(b, 2, 0);
    struct SPair : IEmitterCollection
    {
        IEmitter* e[2];
        int GetCount() const override { return 2; }
        IEmitter* GetEmitter(int i) const override { return e[i]; }
    } pair;
    pair.e[0] = &a;
    pair.e[1] = &b;
    // Both emitters' particles go out in one draw. Afterwards each emitter must have its own list
    // back, with the right head, tail, links and count.
    EXPECT_EQ(effect.RenderEmitters(pair), 3);
    EXPECT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(a.GetLayerState(0).head->next, nullptr);
    EXPECT_EQ(a.GetLayerState(0).tail, a.GetLayerState(0).head);
    EXPECT_EQ(a.GetLayerState(0).count, 1);
    EXPECT_EQ(b.GetLayerState(0).head->prev, nullptr);
    EXPECT_EQ(b.GetLayerState(0).count, 2);
}

TEST_F(QuadTest, AParticleShowsWhenItsQuadCanChangeAPixel)
{
    struct SCase
    {
        const char* what;
        bool alive;
        float visibility;
        float alpha;
        float tintAlpha;
        float tintBlend;
        float multiplierAlpha;
        bool sourceAlpha;
        bool shows;
    };
    // Alpha 0.0019 * 255 = 0.48 rounds to 0 and 0.0021 * 255 = 0.54 rounds to 1, so the two cases
    // fall on either side of the packed byte's first step.
    const SCase cases[] = {
        {"opaque", true, 1, 1, 0, 0, 1, true, true},
        {"dead", false, 1, 1, 0, 0, 1, true, false},
        {"visibility at the threshold of the fill", true, drawnVisibility, 1, 0, 0, 1, true, false},
        {"visibility just above it", true, 0.02f, 1, 0, 0, 1, true, true},
        {"alpha 0", true, 1, 0, 0, 0, 1, true, false},
        {"alpha that packs to 0", true, 1, 0.0019f, 0, 0, 1, true, false},
        {"alpha that packs to 1", true, 1, 0.0021f, 0, 0, 1, true, true},
        {"tinted to alpha 0", true, 1, 1, 0, 1, 1, true, false},
        {"half tinted", true, 1, 1, 0, 0.5f, 1, true, true},
        {"multiplier alpha 0", true, 1, 1, 0, 0, 0, true, false},
        {"alpha 0 on a layer that adds its colour whatever the alpha", true, 1, 0, 0, 0, 1, false, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // sourceAlpha false is the layer kind that adds its colour whatever the alpha.
        layer.sourceAlpha = c.sourceAlpha;
        CEmitter emitter(&root);
        emitter.SetColorMultiplier(1, 1, 1, c.multiplierAlpha);
        CParticle* p = Add(emitter, 0, 0, 0, c.visibility);
        p->alive = c.alive;
        p->color[3] = c.alpha;
        p->tint[3] = c.tintAlpha;
        p->tintBlend = c.tintBlend;
        // The free function and the emitter's query must agree; the free function takes the
        // multiplier's alpha as an argument.
        EXPECT_EQ(ParticleShows(*p, layer, c.multiplierAlpha), c.shows);
        EXPECT_EQ(emitter.HasVisibleParticles(), c.shows);
        // The answer agrees with the alpha the quad is built with.
        if (c.alive && c.visibility > drawnVisibility && c.sourceAlpha)
        {
            // Compared only for particles the fill builds on a source-alpha layer: the alpha byte
            // is nonzero exactly when the particle shows.
            EXPECT_EQ(Quad(emitter, *p)[0].colour >> 24 != 0, c.shows);
        }
    }
}

TEST_F(QuadTest, AnEmitterShowsThroughTheParticlesOfItsChildEmitters)
{
    CEmitter emitter(&root);
    EXPECT_FALSE(emitter.HasVisibleParticles());
    // A dead particle stays listed while the emitter it left lives.
    CParticle* carrier = Add(emitter, 0, 0);
    carrier->alive = false;
    auto* child = new CEmitter(&root);
    carrier->children.push_back({0.0f, child});
    EXPECT_FALSE(emitter.HasVisibleParticles());
    Add(*child, 0, 0);
    EXPECT_TRUE(emitter.HasVisibleParticles());
    // The child's quads take the child's multiplier; the parent's multiplier stops the parent's whole draw.
    child->SetColorMultiplier(1, 1, 1, 0);
    EXPECT_FALSE(emitter.HasVisibleParticles());
    child->SetColorMultiplier(1, 1, 1, 1);
    EXPECT_TRUE(emitter.HasVisibleParticles());
    emitter.SetColorMultiplier(1, 1, 1, 0);
    EXPECT_FALSE(emitter.HasVisibleParticles());
}

TEST_F(QuadTest, TheVisibleBoundsHoldEveryCornerTheFillWrites)
{
    // Three particles of different places, sizes and turns, each of a second frame with size units of its own where
    // the layer has a shape; the box is compared with the vertices the fill uploads.
    struct SCase
    {
        const char* what;
        float pivot[2];
        float angle;
        float scale;
        float follow;
        bool localMatrix;
        bool inSpace;
        bool shape;
        // Without a turn or a pivot, the box is the quads' own.
        bool tight;
    };
    const SCase cases[] = {
        {"plain", {0, 0}, 0, 1, 0, false, false, false, true},
        {"scaled and moved", {0, 0}, 0, 2.5f, 0, false, false, false, true},
        {"a negative scale", {0, 0}, 0, -1.5f, 0, false, false, false, true},
        {"following the emitter part of the way", {0, 0}, 0, 1, 0.4f, false, false, false, true},
        {"frames of their own size", {0, 0}, 0, 1, 0, false, false, true, true},
        {"a pivot", {0.5f, -1.0f}, 0, 1, 0, false, false, false, false},
        {"turned", {0, 0}, 0.7f, 1, 0, false, false, false, false},
        {"turned about a pivot, scaled, own frames", {-0.3f, 0.8f}, 2.0f, 1.7f, 0, false, false, true, false},
        {"the root's local matrix", {0.2f, 0}, 0.3f, 1.2f, 1, true, false, false, false},
        {"turned in space", {0.1f, 0.4f}, 0.9f, 1.3f, 0, false, true, false, false},
        {"turned in space, the local matrix left out", {0, 0}, 0, 1, 0, true, true, false, false},
    };
    // The shape is made once for all cases and attached to the layer only where c.shape is set.
    CShape& shape = effect.AddShape();
    shape.AddFrame();
    CShapeFrame& second = shape.AddFrame();
    second.sizeUnits[0] = 40;
    second.sizeUnits[1] = 24;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        layer.pivot[0] = c.pivot[0];
        layer.pivot[1] = c.pivot[1];
        layer.followEmitter = c.follow;
        layer.shape = c.shape ? &shape : nullptr;
        layer.hasShape = c.shape;
        root.is3D = c.inSpace;
        // Layer angles are set for the in-space cases and reset to 0 otherwise, because the layer
        // carries over from one case to the next.
        layer.angles[0] = c.inSpace ? 0.4f : 0.0f;
        layer.angles[2] = c.inSpace ? -0.25f : 0.0f;
        CEmitter emitter(&root);
        emitter.SetScale(c.scale);
        emitter.Move(30, -20, 5);
        if (c.inSpace)
        {
            Matrix34 turn;
            // The components are cos 0.35, then sin 0.35 times 0.6, 0 and 0.8; since 0.6² + 0.8² =
            // 1, the quaternion has unit length.
            const Quaternion q = {std::cos(0.35f), std::sin(0.35f) * 0.6f, 0.0f, std::sin(0.35f) * 0.8f};
            QuaternionToMatrix(&q, &turn);
            emitter.SetRotation(&turn);
        }
        if (c.localMatrix)
        {
            Matrix34 m;
            MatrixIdentity(&m);
            // A turn of about 60 degrees (cos 0.5, sin 0.866) and a move of (200, -70, 3).
            m.m[0][0] = 0.5f;
            m.m[0][1] = -0.866f;
            m.m[1][0] = 0.866f;
            m.m[1][1] = 0.5f;
            m.m[0][3] = 200;
            m.m[1][3] = -70;
            m.m[2][3] = 3;
            emitter.SetLocalMatrix(&m);
        }
        // The orientation and the emission point, before any particle is there to age.
        emitter.Prepare(0, 0, 50, 60, 2, false);
        CParticle* a = Add(emitter, 100, 200, c.shape ? 1 : 0);
        a->angle = c.angle;
        CParticle* b = Add(emitter, -30, 50);
        b->sizeX = 0.5f;
        b->sizeY = 2.0f;
        b->angle = -c.angle;
        b->offset[0] = 15;
        b->offset[1] = -40;
        CParticle* d = Add(emitter, 400, 10, c.shape ? 1 : 0);
        d->position[2] = -8;
        d->sizeX = 1.5f;
        d->angle = c.angle * 2;

        SQuadBounds bounds;
        ASSERT_TRUE(emitter.GetVisibleBounds(bounds));
        ASSERT_FALSE(bounds.IsEmpty());
        device.draws.clear();
        // Rendering uploads the quads the box must hold, so the box is taken before it and
        // compared with every drawn vertex after it.
        ASSERT_EQ(emitter.Render(), 3);
        const auto* buffer = dynamic_cast<const NovaGraphics::CRecordingNovaVertexBuffer*>(library.GetVertexBuffer());
        ASSERT_NE(buffer, nullptr);
        float low[3] = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::infinity()};
        float high[3] = {-low[0], -low[1], -low[2]};
        // Each draw's quads start at vertex firstQuad * 4 in the recorded buffer bytes.
        for (const CRecordingNovaDevice::SDraw& draw : device.draws)
            for (unsigned i = draw.firstQuad * 4; i < (draw.firstQuad + draw.quadCount) * 4; ++i)
            {
                SVertex v;
                std::memcpy(&v, buffer->bytes.data() + static_cast<std::size_t>(i) * sizeof(SVertex), sizeof(v));
                const float at[3] = {v.x, v.y, v.z};
                for (int k = 0; k < 3; ++k)
                {
                    low[k] = std::min(low[k], at[k]);
                    high[k] = std::max(high[k], at[k]);
                }
            }
        for (int k = 0; k < 3; ++k)
        {
            SCOPED_TRACE(k);
            // The box is worked out in other steps than the corners: a rounding apart at most.
            const float slack = 1e-4f * (1.0f + std::fabs(low[k]) + std::fabs(high[k]));
            EXPECT_LE(bounds.low[k], low[k] + slack);
            EXPECT_GE(bounds.high[k], high[k] - slack);
            if (c.tight)
            {
                EXPECT_NEAR(bounds.low[k], low[k], slack);
                EXPECT_NEAR(bounds.high[k], high[k], slack);
            }
        }
    }
    root.is3D = false;
    layer.shape = nullptr;
}

TEST_F(QuadTest, TheVisibleBoundsLeaveOutWhatShowsNothingAndGiveUpOnWhatCannotBeBounded)
{
    static constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    static constexpr float inf = std::numeric_limits<float>::infinity();
    // A mesh reference over null is enough here, since only its presence on a particle is tested.
    CMeshReference mesh(nullptr);
    struct SCase
    {
        const char* what;
        // Changes the emitter's one particle at (100, 200).
        void (*change)(CEmitter& emitter, CParticle& particle, CMeshReference& mesh);
        bool bounded;
        bool empty;
    };
    const SCase cases[] = {
        {"a particle that shows", [](CEmitter&, CParticle&, CMeshReference&) {}, true, false},
        {"a dead particle", [](CEmitter&, CParticle& p, CMeshReference&) { p.alive = false; }, true, true},
        {"a particle the fill passes over", [](CEmitter&, CParticle& p, CMeshReference&) { p.visibility = 0.01f; },
         true, true},
        {"a particle of alpha 0", [](CEmitter&, CParticle& p, CMeshReference&) { p.color[3] = 0; }, true, true},
        {"the multiplier's alpha 0", [](CEmitter& e, CParticle&, CMeshReference&) { e.SetColorMultiplier(1, 1, 1, 0); },
         true, true},
        {"a particle with a mesh", [](CEmitter&, CParticle& p, CMeshReference& m) { p.mesh = &m; }, false, false},
        {"a position that is no number", [](CEmitter&, CParticle& p, CMeshReference&) { p.position[1] = nan; }, false,
         false},
        {"an endless size", [](CEmitter&, CParticle& p, CMeshReference&) { p.sizeX = inf; }, false, false},
        {"a turn that is no number", [](CEmitter&, CParticle& p, CMeshReference&) { p.angle = nan; }, false, false},
        {"an endless scale", [](CEmitter& e, CParticle&, CMeshReference&) { e.SetScale(inf); }, false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CEmitter emitter(&root);
        CParticle* p = Add(emitter, 100, 200);
        c.change(emitter, *p, mesh);
        SQuadBounds bounds;
        // false means GetVisibleBounds gave up on a box; emptiness is checked only when it did
        // not.
        EXPECT_EQ(emitter.GetVisibleBounds(bounds), c.bounded);
        if (c.bounded)
        {
            EXPECT_EQ(bounds.IsEmpty(), c.empty);
        }
        // The mesh pointer is cleared so that no particle keeps pointing at the reference between
        // cases.
        p->mesh = nullptr;
    }
    SQuadBounds bounds;
    CEmitter empty(&root);
    // An emitter without particles has a box, but an empty one.
    EXPECT_TRUE(empty.GetVisibleBounds(bounds));
    EXPECT_TRUE(bounds.IsEmpty());
}

TEST_F(QuadTest, TheVisibleBoundsTakeInTheParticlesOfChildEmitters)
{
    CEmitter emitter(&root);
    CParticle* carrier = Add(emitter, 100, 200);
    carrier->alive = false;
    auto* child = new CEmitter(&root);
    carrier->children.push_back({0.0f, child});
    SQuadBounds bounds;
    ASSERT_TRUE(emitter.GetVisibleBounds(bounds));
    EXPECT_TRUE(bounds.IsEmpty());
    Add(*child, 500, -300);
    ASSERT_TRUE(emitter.GetVisibleBounds(bounds));
    // The child's particle at (500, -300) with size 1 spans 64 each way, so the low x is 436 and
    // the high y is -236.
    EXPECT_EQ(bounds.low[0], 436.0f);
    EXPECT_EQ(bounds.high[1], -236.0f);
    // A child particle that cannot be bounded leaves the whole effect without a box.
    child->GetLayerState(0).head->position[0] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(emitter.GetVisibleBounds(bounds));
}

} // namespace

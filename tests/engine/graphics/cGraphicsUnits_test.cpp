/*
 * Tests how cGraphics draws 3D units (meshes, optionally skinned by an animation) inside a frame
 * of sprites, using a recording render system whose device also snapshots the full device state at
 * each successful indexed draw. UnitsTest writes a cube mesh, a strip mesh, a bend animation and a
 * white texture into the test world in SetUp; build then writes the light constants and settings
 * and starts the world, and only after that are cache, graphics and device set. Every mesh,
 * animation or texture fetched through the helpers is released in TearDown. Each test opens a
 * frame with beginRender, renders sprites and units, closes it with endRender, and then checks the
 * chunk list, the recorded draws and the snapshots.
 */
#include "engine/files/cFileManager.h"
#include "engine/graphics/cGraphics.h"
#include "engine/graphics/iMesh.h"
#include "engine/resources/cAnimation.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTexture.h"
#include "engine/stores/cConstants.h"
#include "engine/stores/cSettings.h"
#include "engine/text/utf.h"
#include "platform/null/cRecordingDevice.h"
#include "tests/engine/graphics/decode/imageFixtures.h"
#include "tests/support/TestWorld.h"
#include "tools/meshgen/meshFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

using namespace Platform;

namespace
{

// The recording device that also keeps the whole device state of every draw (transforms, material, lights,
// bound buffers), which the draw record itself leaves out.
class cSnapshotDevice : public cRecordingDevice
{
public:
    using cRecordingDevice::cRecordingDevice;

    // Wraps the base draw so that a snapshot is stored only when the base device reports success;
    // a failed draw adds nothing to shots, and the tests read shots by draw order.
    eResult drawIndexedPrimitive(ePrimitive type, UInt minIndex, UInt vertexCount, UInt startIndex,
                                 UInt primitiveCount) override
    {
        eResult result =
            cRecordingDevice::drawIndexedPrimitive(type, minIndex, vertexCount, startIndex, primitiveCount);
        if (succeeded(result))
            shots.push_back(state);
        return result;
    }

    // One copy of the device state per successful indexed draw, in draw order; tests clear it
    // between frames to index from zero again.
    std::vector<sState> shots;
};

class cSnapshotSystem : public cRecordingRenderSystem
{
public:
    // Hands out a cSnapshotDevice instead of the plain recording device, with one reference taken
    // and the device kept in devices; build's cast of world.device() to cSnapshotDevice depends on
    // this override.
    eResult createDevice(WindowId, const sPresentParams& params, iRenderDevice*& device) override
    {
        auto* made = new cSnapshotDevice(params);
        made->addRef();
        devices.push_back(made);
        device = made;
        return eResult::ok;
    }
};

// Two light tables: table 0 of two lights with a grey ambient colour, table 1 of one light with a red one.
const char* const lightConstants =
    R"(<lightConfig count="2"/>)"
    R"(<lights0 count="2" ambient="FF333333" light_0_type="3" light_0_diffuse="FFFFFFFF" light_0_direction="0,0,1")"
    R"( light_1_type="1" light_1_diffuse="FF808080" light_1_position="10,20,30" light_1_range="500"/>)"
    R"(<lights1 count="1" ambient="FFFF0000" light_0_type="3" light_0_diffuse="FF00FF00" light_0_direction="1,0,0"/>)";

// Builds a uniform scale on the diagonal with the translation in row 3, matching the row-vector
// convention of apply; for example, scaleAndMove(100, 300, 200) takes (1, 0, 0) to (400, 200, 0).
sMatrix scaleAndMove(Float scale, Float x, Float y, Float z = 0)
{
    sMatrix m = sMatrix::identity();
    m.m[0][0] = m.m[1][1] = m.m[2][2] = scale;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// Where a matrix takes a point (row vector, w = 1).
Vector3 apply(const sMatrix& m, const Vector3& p)
{
    // Multiplies the row vector (x, y, z, 1) by the matrix and drops column 3, so no perspective
    // divide is done.
    return Vector3(p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
                   p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
                   p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]);
}

void expectNear(const Vector3& got, const Vector3& want, Float tolerance)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Render states are stored in an array indexed by the enum's value.
UInt renderState(const cRecordingDevice::sState& state, eRenderState which)
{
    return state.render[static_cast<size_t>(which)];
}

// Corners go top-left, top-right, bottom-left, bottom-right, all opaque white, making a square of
// the given size.
iGraphics::sSprite box(Float left, Float top, Float size)
{
    iGraphics::sSprite sprite;
    const Float xs[4] = {left, left + size, left, left + size};
    const Float ys[4] = {top, top, top + size, top + size};
    for (int i = 0; i < 4; ++i)
        sprite.corner[i] = {xs[i], ys[i], 0xFFFFFFFFu};
    return sprite;
}

class UnitsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The snapshot system must be installed before world.start so that the device it creates
        // is a cSnapshotDevice; the cast is valid because that is the object passed in.
        system = static_cast<cSnapshotSystem*>(&world.withRenderer(std::make_unique<cSnapshotSystem>()).renderSystem());
        world.writeData("units/cube.mesh", meshgen::cube());
        world.writeData("units/strip.mesh", meshgen::strip());
        world.writeData("units/bend.anim", meshgen::bend());
        world.writeData("textures/white.png",
                        Fixtures::makePng(std::vector<Byte>(4 * 4 * 4, 0xFF), 4, 4, ePngPixels::rgba));
    }

    void TearDown() override
    {
        // Releases once per fetch, since every call to hold or texture pushes the pointer again,
        // even when the same resource comes back twice.
        for (iResource* resource : held)
            resource->release();
    }

    void build(Bool fullscreen = false)
    {
        // Constants and settings are written before start so the graphics reads them; the
        // fullscreen flag selects the placement checked in the fullscreen test.
        world.writeConstants(lightConstants);
        world.writeSettings(String(R"(<main><graphics width="800" height="600" fullscreen=")") +
                            (fullscreen ? "1" : "0") + R"("/></main>)");
        world.start();
        cache = &world.cache();
        graphics = &world.graphics();
        // cache is null until this point, so mesh, animation and texture may only be called after
        // build.
        device = static_cast<cSnapshotDevice*>(&world.device());
    }

    // The resource is recorded for release before the cast, so it is still released even when
    // dynamic_cast yields null.
    template <class T> T* hold(iResource* resource)
    {
        held.push_back(resource);
        return dynamic_cast<T*>(resource);
    }

    iMesh* mesh(const String& path) { return hold<iMesh>(cache->getMesh(path)); }
    cAnimation* animation(const String& path) { return hold<cAnimation>(cache->getAnimation(path)); }
    // getTexture already returns a cTexture, so no cast is needed, but it is still recorded for
    // release.
    cTexture* texture(const String& path)
    {
        cTexture* result = cache->getTexture(path);
        held.push_back(result);
        return result;
    }

    // The strip bent at the animation's time, placed 100 times its size at (300, 200).
    iGraphics::sUnit strip(Float time)
    {
        iGraphics::sUnit unit;
        // Each call fetches and holds the mesh and animation again, so two strips in one test hold
        // two references to each.
        unit.mesh = mesh("units/strip.mesh");
        unit.animation = animation("units/bend.anim");
        unit.time = time;
        unit.world = scaleAndMove(100, 300, 200);
        return unit;
    }

    // Uses at, so asking for a draw that never happened throws instead of reading past the end.
    const cRecordingDevice::sState& shot(size_t draw) const { return device->shots.at(draw); }

    cTestWorld world;
    cSnapshotSystem* system = nullptr;
    cSnapshotDevice* device = nullptr;
    cResourceManager* cache = nullptr;
    cGraphics* graphics = nullptr;
    std::vector<iResource*> held;
};

} // namespace

TEST_F(UnitsTest, AUnitIsDrawnBetweenTheSpritesWithItsOwnStatesAndTheSpriteStatesComeBack)
{
    build();
    iGraphics::sUnit cube;
    cube.mesh = mesh("units/cube.mesh");
    cube.texture = texture("textures/white.png");
    cube.world = scaleAndMove(50, 400, 300, 10);
    cube.material.diffuse = DXColor(1, 0.5f, 0.25f, 1);
    cube.material.power = 3;
    cube.lighting = true;

    graphics->beginRender();
    graphics->render(box(0, 0, 10), static_cast<cTexture*>(nullptr), 0, 0);
    graphics->render(cube, 0x20, 0);
    graphics->render(box(20, 0, 10), static_cast<cTexture*>(nullptr), 0, 0);
    graphics->endRender();

    // The unit closes the sprite chunk before it and the sprite after it opens a new one.
    const auto& chunks = graphics->getChunks();
    ASSERT_EQ(chunks.size(), 3u);
    auto chunk = chunks.begin();
    // The unit's chunk carries no sprite primitives; the sprite after it starts a new chunk at
    // vertex 4 and index 6, because the first box used 4 vertices and 6 indices of the frame's
    // buffers.
    EXPECT_EQ((++chunk)->unit, &cube);
    EXPECT_EQ(chunk->primitive_count, 0u);
    EXPECT_EQ((++chunk)->first_vertex, 4u);
    EXPECT_EQ(chunk->first_index, 6u);

    ASSERT_EQ(device->shots.size(), 3u);
    const sRecordedDraw& unitDraw = device->draws[1];
    EXPECT_EQ(unitDraw.vertexShader, 0x112u);
    EXPECT_EQ(unitDraw.minIndex, 0u);
    EXPECT_EQ(unitDraw.vertexCount, 24u);
    EXPECT_EQ(unitDraw.startIndex, 0u);
    EXPECT_EQ(unitDraw.primitiveCount, 12u);
    // The unit binds its own texture and its own vertex and index buffers instead of the frame's
    // sprite buffers.
    EXPECT_EQ(unitDraw.texture, cube.texture->getDeviceTexture());
    const auto& drawn = shot(1);
    EXPECT_EQ(drawn.stream, cube.mesh->getVertexBuffer());
    EXPECT_EQ(drawn.stride, 32u);
    EXPECT_EQ(drawn.indices, cube.mesh->getIndexBuffer());
    EXPECT_EQ(drawn.transforms.at(transform::world), cube.world);
    EXPECT_EQ(drawn.material, cube.material);
    EXPECT_EQ(renderState(drawn, eRenderState::cullMode), static_cast<UInt>(eCull::counterClockwise));
    EXPECT_EQ(renderState(drawn, eRenderState::zEnable), 1u);
    EXPECT_EQ(renderState(drawn, eRenderState::zWriteEnable), 1u);
    EXPECT_EQ(renderState(drawn, eRenderState::zFunc), static_cast<UInt>(eCompare::greater));
    EXPECT_EQ(unitDraw.stage0[static_cast<size_t>(eStageState::minFilter)], static_cast<UInt>(eFilter::linear));

    // After it the sprites draw from the frame's buffers again, flat, unlit and unculled.
    const auto& after = shot(2);
    // Every state the unit changed (buffers, stride, world transform, material, culling, depth,
    // lighting, filter) must be put back for the sprite drawn after it.
    EXPECT_EQ(device->draws[2].vertexShader, cGraphics::spriteVertexFormat);
    EXPECT_EQ(after.stride, cGraphics::spriteVertexSize);
    EXPECT_NE(after.stream, cube.mesh->getVertexBuffer());
    EXPECT_EQ(after.transforms.at(transform::world), sMatrix::identity());
    EXPECT_EQ(after.material.power, 7.0f);
    EXPECT_EQ(after.material.diffuse, DXColor(1, 1, 1, 1));
    EXPECT_EQ(renderState(after, eRenderState::cullMode), static_cast<UInt>(eCull::none));
    EXPECT_EQ(renderState(after, eRenderState::zEnable), 0u);
    EXPECT_EQ(renderState(after, eRenderState::zWriteEnable), 0u);
    EXPECT_EQ(renderState(after, eRenderState::lighting), 0u);
    EXPECT_EQ(device->draws[2].stage0[static_cast<size_t>(eStageState::magFilter)], static_cast<UInt>(eFilter::point));

    // Outside a frame a unit is ignored.
    graphics->render(cube, 0, 0);
    EXPECT_EQ(graphics->getChunks().size(), 3u);
}

TEST_F(UnitsTest, EachUnitIsLitByItsOwnTable)
{
    build();
    struct Case
    {
        const char* name;
        Bool lighting;
        UInt table;
        UInt expectLighting;
        UInt ambient;
        std::set<UInt> lights;
    };
    // Red ambient reaches the device as red (alpha, red, green, blue); a table with fewer lights switches the
    // others off; a table the constants lack draws unlit.
    const Case cases[] = {
        {"table 0", true, 0, 1, 0xFF333333u, {0, 1}},       {"table 1", true, 1, 1, 0xFFFF0000u, {0}},
        {"unlit", false, 0, 0, 0xFFFF0000u, {0}},           {"no such table", true, 7, 0, 0xFFFF0000u, {0}},
        {"table 0 again", true, 0, 1, 0xFF333333u, {0, 1}},
    };
    // The vector is sized once and never grows while rendering, so pointers to its units that the
    // chunks keep stay valid until endRender.
    std::vector<iGraphics::sUnit> units(std::size(cases));
    graphics->beginRender();
    for (size_t i = 0; i < units.size(); ++i)
    {
        units[i].mesh = mesh("units/cube.mesh");
        units[i].lighting = cases[i].lighting;
        units[i].light_table = cases[i].table;
        graphics->render(units[i], 0, 0);
    }
    graphics->endRender();
    ASSERT_EQ(device->shots.size(), std::size(cases));
    const auto& tables = graphics->getLightTables();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        const auto& state = shot(i);
        EXPECT_EQ(renderState(state, eRenderState::lighting), cases[i].expectLighting);
        // The unlit and no-such-table cases expect table 1's red ambient and single light, so a
        // unit drawn without lighting keeps the ambient and light set left by the draw before it.
        EXPECT_EQ(renderState(state, eRenderState::ambient), cases[i].ambient);
        EXPECT_EQ(state.enabledLights, cases[i].lights);
    }
    // The light data sent to the device equals the tables read from the constants, and table 0 is
    // applied again after table 1 has replaced it.
    EXPECT_EQ(shot(0).lights.at(1), tables[0].lights[1]);
    EXPECT_EQ(shot(1).lights.at(0), tables[1].lights[0]);
    EXPECT_EQ(shot(4).lights.at(0), tables[0].lights[0]);
}

TEST_F(UnitsTest, InFullScreenUnitsArePlacedThroughTheScreenMatrix)
{
    build(true);
    iGraphics::sUnit cube;
    cube.mesh = mesh("units/cube.mesh");
    cube.world = scaleAndMove(10, 100, 50, 5);
    graphics->beginRender();
    graphics->render(cube, 0, 0);
    graphics->endRender();
    ASSERT_EQ(device->shots.size(), 1u);
    // 1920 x 1080: the 4:3 area is 1440 x 1080 from x = 240, 1.8 logical pixels each.
    const sMatrix& placed = shot(0).transforms.at(transform::world);
    // Trace: the origin goes through the world matrix to (100, 50, 5), then x becomes 100 × 1.8 +
    // 240 = 420 and y becomes 50 × 1.8 = 90, while z is not scaled.
    expectNear(apply(placed, Vector3(0, 0, 0)), Vector3(100 * 1.8f + 240, 50 * 1.8f, 5), 1e-3f);
    expectNear(apply(placed, Vector3(1, 1, 1)), Vector3(110 * 1.8f + 240, 60 * 1.8f, 15), 1e-3f);
}

TEST_F(UnitsTest, SkinnedUnitsTakeTheAnimationsPosesAtTheirOwnTime)
{
    build();
    // Two strips of one animation in one frame: each is evaluated when it is drawn.
    iGraphics::sUnit straight = strip(0);
    iGraphics::sUnit bent = strip(0.5f);
    graphics->beginRender();
    graphics->render(straight, 0, 0);
    graphics->render(bent, 0, 0);
    graphics->render(box(0, 0, 10), static_cast<cTexture*>(nullptr), 0, 0);
    graphics->endRender();
    ASSERT_EQ(device->shots.size(), 3u);

    // Both skinned draws turn on indexed blending with three weights and dithering and use the
    // wider skinned vertex of 48 bytes.
    for (size_t draw : {0u, 1u})
    {
        const auto& state = shot(draw);
        EXPECT_EQ(renderState(state, eRenderState::indexedVertexBlendEnable), 1u);
        EXPECT_EQ(renderState(state, eRenderState::vertexBlend), static_cast<UInt>(eVertexBlend::weights3));
        EXPECT_EQ(renderState(state, eRenderState::ditherEnable), 1u);
        EXPECT_EQ(device->draws[draw].vertexShader, 0x111Cu);
        EXPECT_EQ(state.stride, 48u);
        EXPECT_EQ(device->draws[draw].primitiveCount, 8u);
    }
    // The root bone does not move; the tip of the second bone turns about the joint at x = 1.
    const Vector3 tip(2, 0, 0), joint(1, 0, 0);
    // At time 0 neither bone moves, so the tip (2, 0, 0) scaled by 100 and moved by (300, 200)
    // lands at (500, 200) through either bone matrix.
    expectNear(apply(shot(0).transforms.at(transform::worldMatrix(0)), tip), Vector3(500, 200, 0), 0.05f);
    expectNear(apply(shot(0).transforms.at(transform::worldMatrix(1)), tip), Vector3(500, 200, 0), 0.05f);
    const Float half = 100 * std::sqrt(0.5f);
    expectNear(apply(shot(1).transforms.at(transform::worldMatrix(0)), tip), Vector3(500, 200, 0), 0.05f);
    // At time 0.5 the second bone has turned 45 degrees about the joint at (400, 200), so the tip,
    // one mesh unit or 100 pixels away, lands at (400 + 70.7, 200 + 70.7).
    expectNear(apply(shot(1).transforms.at(transform::worldMatrix(1)), tip), Vector3(400 + half, 200 + half, 0), 0.05f);
    expectNear(apply(shot(1).transforms.at(transform::worldMatrix(1)), joint), Vector3(400, 200, 0), 0.05f);
    // Each unit keeps a cursor per track.
    EXPECT_EQ(bent.key_cursors.size(), 2u);

    // The blending states end with the skinned draw.
    const auto& sprite = shot(2);
    EXPECT_EQ(renderState(sprite, eRenderState::indexedVertexBlendEnable), 0u);
    EXPECT_EQ(renderState(sprite, eRenderState::vertexBlend), static_cast<UInt>(eVertexBlend::disable));
    EXPECT_EQ(renderState(sprite, eRenderState::ditherEnable), 0u);
}

TEST_F(UnitsTest, ACrossFadeMixesThePreviousBonesIn)
{
    build();
    // The previous animation had the first bone 50 pixels lower (in mesh units, before the placement).
    sMatrix lowered = sMatrix::identity();
    // A raise of 0.5 mesh units becomes 50 pixels after the strip's scale of 100.
    lowered.m[3][1] = 0.5f;
    struct Case
    {
        const char* name;
        Float blend;
        Float rootY;
    };
    // Bones beyond the previous list are never mixed: the tip bone stays where the animation puts it.
    const Case cases[] = {
        {"animation alone", 0, 200}, {"negative", -1, 200}, {"half", 0.5f, 225}, {"previous", 1, 250}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        device->shots.clear();
        iGraphics::sUnit unit = strip(0.5f);
        unit.blend_from = {lowered};
        unit.blend = c.blend;
        graphics->beginRender();
        graphics->render(unit, 0, 0);
        graphics->endRender();
        ASSERT_EQ(device->shots.size(), 1u);
        expectNear(apply(shot(0).transforms.at(transform::worldMatrix(0)), Vector3(0, 0, 0)), Vector3(300, c.rootY, 0),
                   0.05f);
        // blend_from holds one matrix, so bone 1 is not mixed and its joint stays at (400, 200)
        // whatever the blend.
        expectNear(apply(shot(0).transforms.at(transform::worldMatrix(1)), Vector3(1, 0, 0)), Vector3(400, 200, 0),
                   0.05f);
    }
}

TEST_F(UnitsTest, AUnitInAMaskPassMarksTheStencilAndTheSpritesAfterItDrawFlat)
{
    build();
    iGraphics::sUnit unit = strip(0.5f);
    unit.lighting = true;
    unit.blend = 1;
    unit.blend_from = {scaleAndMove(1, 5, 5)};
    graphics->beginRender();
    // With these flags the unit only writes the stencil: lighting and the cross-fade are ignored,
    // which the root staying at (300, 200) despite blend 1 towards a shift of (5, 5) shows.
    graphics->render(unit, 0x4 | 0x2000, 0);
    graphics->render(box(0, 0, 10), static_cast<cTexture*>(nullptr), 0x8, 0);
    graphics->endRender();
    ASSERT_EQ(device->shots.size(), 2u);

    // Marked without the 3D states, the lights or the cross-fade.
    const auto& mask = shot(0);
    EXPECT_EQ(renderState(mask, eRenderState::stencilEnable), 1u);
    EXPECT_EQ(renderState(mask, eRenderState::stencilPass), static_cast<UInt>(eStencilOp::replace));
    EXPECT_EQ(renderState(mask, eRenderState::cullMode), static_cast<UInt>(eCull::none));
    EXPECT_EQ(renderState(mask, eRenderState::zEnable), 0u);
    EXPECT_EQ(renderState(mask, eRenderState::lighting), 0u);
    EXPECT_EQ(mask.stride, 48u);
    expectNear(apply(mask.transforms.at(transform::worldMatrix(0)), Vector3(0, 0, 0)), Vector3(300, 200, 0), 0.05f);

    const auto& sprite = shot(1);
    // The sprite after the mask tests the stencil for equality and is drawn with the sprite vertex
    // format and identity world, with the skinning states off.
    EXPECT_EQ(renderState(sprite, eRenderState::stencilFunc), static_cast<UInt>(eCompare::equal));
    EXPECT_EQ(device->draws[1].vertexShader, cGraphics::spriteVertexFormat);
    EXPECT_EQ(sprite.stride, cGraphics::spriteVertexSize);
    EXPECT_EQ(sprite.transforms.at(transform::world), sMatrix::identity());
    EXPECT_EQ(renderState(sprite, eRenderState::indexedVertexBlendEnable), 0u);
}

TEST_F(UnitsTest, WireframeBindsNoTexture)
{
    build();
    cTexture* white = texture("textures/white.png");
    iGraphics::sUnit cube;
    cube.mesh = mesh("units/cube.mesh");
    cube.texture = white;
    for (Bool wireframe : {true, false})
    {
        SCOPED_TRACE(wireframe ? "wireframe" : "solid");
        device->draws.clear();
        // showTriangles stays in effect across frames, so each pass of the loop sets it before the
        // frame, and both the sprite and the unit follow it.
        graphics->showTriangles(wireframe);
        graphics->beginRender();
        graphics->render(box(0, 0, 10), white, 0, 0);
        graphics->render(cube, 0, 0);
        graphics->endRender();
        ASSERT_EQ(device->draws.size(), 2u);
        for (const sRecordedDraw& draw : device->draws)
        {
            EXPECT_EQ(draw.texture, wireframe ? nullptr : white->getDeviceTexture());
            EXPECT_EQ(draw.renderStates[static_cast<size_t>(eRenderState::fillMode)],
                      static_cast<UInt>(wireframe ? eFill::wireframe : eFill::solid));
        }
    }
}

TEST_F(UnitsTest, UnitsWithNothingToDrawLeaveTheFrameAlone)
{
    build();
    iMesh* cube = mesh("units/cube.mesh");
    iGraphics::sUnit noMesh;
    iGraphics::sUnit released;
    released.mesh = cube;
    // A mesh that cannot follow an animation is drawn where the unit places it.
    iGraphics::sUnit unskinned;
    unskinned.mesh = cube;
    unskinned.animation = animation("units/bend.anim");
    unskinned.world = scaleAndMove(2, 30, 40);

    graphics->beginRender();
    // A unit without a mesh adds no draw, so only the sprite and the unskinned cube are drawn.
    graphics->render(noMesh, 0, 0);
    graphics->render(box(0, 0, 10), static_cast<cTexture*>(nullptr), 0, 0);
    graphics->render(unskinned, 0, 0);
    graphics->endRender();
    ASSERT_EQ(device->shots.size(), 2u);
    EXPECT_EQ(device->draws[0].vertexShader, cGraphics::spriteVertexFormat);
    // The cube mesh cannot be skinned, so the animation is ignored: blending stays off and the
    // unit's own world matrix is used.
    EXPECT_EQ(renderState(shot(1), eRenderState::indexedVertexBlendEnable), 0u);
    EXPECT_EQ(shot(1).transforms.at(transform::world), unskinned.world);

    // Released buffers (a device reset under way) draw nothing until they are made again.
    cube->preUpdate();
    device->shots.clear();
    graphics->beginRender();
    graphics->render(released, 0, 0);
    graphics->endRender();
    EXPECT_TRUE(device->shots.empty());
    cube->update();
}

/*
 * Tests how cGraphics batches sprites and vertex elements into chunks and draws them on a
 * recording device. The checks cover the vertices and 16-bit indices written to the buffers, where
 * chunks are cut, the render and sampler states set by each render-type bit, the stencil mask and
 * test passes, buffer growth when a frame overflows, and textures and shaders passed by name or
 * handle. Records are taken only between beginRender and endRender, and the draws reach the device
 * at endRender. vertex and indices read the recorded buffers back so exact bytes can be compared.
 */
#include "engine/graphics/iShaderHandle.h"
#include "engine/resources/cResource.h"
#include "engine/resources/cTexture.h"
#include "tests/engine/graphics/decode/imageFixtures.h"
#include "tests/engine/graphics/graphicsFixture.h"

#include <algorithm>
#include <cstring>

using namespace Platform;

namespace
{

// vertex() copies sizeof(sVertexOut) bytes from index times that size, so these fields must follow
// the buffer's layout: 3 floats, a packed colour and 2 floats, 24 bytes in all.
struct sVertexOut
{
    Float x, y, z;
    UInt color;
    Float u, v;
};

// Corners go top-left, top-right, bottom-left, bottom-right, the order that the index pattern {0,
// 2, 1, 1, 2, 3} assumes.
iGraphics::sSprite quad(Float left, Float top, Float width, Float height, UInt color = 0xFFFFFFFFu)
{
    iGraphics::sSprite sprite;
    const Float xs[4] = {left, left + width, left, left + width};
    const Float ys[4] = {top, top, top + height, top + height};
    for (int i = 0; i < 4; ++i)
        sprite.corner[i] = {xs[i], ys[i], color};
    return sprite;
}

// Vertex i sits at (i, 2i) with texture coordinates 0.25 and 0.5. For example, vertex 1 at (1, 2)
// ends up at (0.5, 1.5) after the window's half-pixel shift.
iGraphics::sElement fan(UInt vertices)
{
    iGraphics::sElement element;
    for (UInt i = 0; i < vertices; ++i)
        element.vertices.push_back({static_cast<Float>(i), static_cast<Float>(i * 2), 0xFF00FF00u, 0.25f, 0.5f});
    return element;
}

// A vertex-shader resource as the renderer sees it: a counted resource with a device handle.
class cShaderStandIn : public cResource, public iShaderHandle
{
public:
    // The reference count comes from cResource, so sprites holding this shader can be counted
    // through addRef, release and getRefCount.
    explicit cShaderStandIn(SHADER handle) : cResource("shader.vsh"), m_handle(handle) {}
    eResourceType getType() const override { return RT_SHADER; }
    SHADER getShaderHandle() const override { return m_handle; }

private:
    SHADER m_handle;
};

class BatchingTest : public cGraphicsFixture
{
protected:
    sVertexOut vertex(UInt index) const
    {
        sVertexOut out;
        std::memcpy(&out, vertexBuffer().bytes.data() + index * sizeof(sVertexOut), sizeof(out));
        return out;
    }

    std::vector<UInt> indices(UInt first, UInt count) const
    {
        // Indices are 16 bits, low byte first. For example, the bytes 0x04, 0x00 read as 4.
        const auto& bytes = static_cast<const cRecordingIndexBuffer*>(device->state.indices)->bytes;
        std::vector<UInt> out;
        for (UInt i = first; i < first + count; ++i)
            out.push_back(static_cast<UInt>(bytes[2 * i]) | static_cast<UInt>(bytes[2 * i + 1]) << 8);
        return out;
    }

    // A 100 x 60 opaque white image, loaded on a device that refuses its size, so the texture is 128 x 64.
    cTexture* texture(const String& name = "white.png")
    {
        // Queues one invalidCall result for createTexture immediately before this load, so the
        // load meets it.
        device->failures["createTexture"].push_back(eResult::invalidCall);
        return cache->getTexture(name);
    }

    void SetUp() override
    {
        cGraphicsFixture::SetUp();
        // Four bytes of 0xFF per pixel make opaque white. The files are written in SetUp so they
        // exist before each test calls build.
        writeFile("white.png", Fixtures::makePng(Fixtures::Bytes(100 * 60 * 4, 0xFF), 100, 60, ePngPixels::rgba));
        writeFile("other.png", Fixtures::makePng(Fixtures::Bytes(4 * 4 * 4, 0xFF), 4, 4, ePngPixels::rgba));
    }

    UInt state(const sRecordedDraw& draw, eRenderState which) const
    {
        // The recorded state arrays are indexed by the enum's value.
        return draw.renderStates[static_cast<size_t>(which)];
    }
    UInt stage(const sRecordedDraw& draw, eStageState which) const { return draw.stage0[static_cast<size_t>(which)]; }
};

TEST_F(BatchingTest, OneCellSpriteWritesItsCornersAndTwoTriangles)
{
    build();
    cTexture* white = texture();
    graphics->beginRender();
    // The first sprite takes vertices 0 to 3 and indices 0 to 5, so the textured one starts at
    // vertex 4 and index 6.
    graphics->render(quad(0, 0, 4, 4), nullptr, 0, 0);
    iGraphics::sSprite sprite = quad(10, 20, 30, 40, 0x80FF0000u);
    sprite.corner[3].color = 0xFF0000FFu;
    sprite.uv = {0.5f, 0.25f, 1.0f, 1.0f};
    graphics->render(sprite, white, 0, 0);
    graphics->endRender();

    // The second sprite starts at vertex 4; in a window every corner moves up and left by half a pixel, and the
    // texture coordinates are scaled to the used part of the 128 x 64 texture.
    const sVertexOut tl = vertex(4), tr = vertex(5), bl = vertex(6), br = vertex(7);
    EXPECT_FLOAT_EQ(tl.x, 9.5f);
    EXPECT_FLOAT_EQ(tl.y, 19.5f);
    EXPECT_FLOAT_EQ(tr.x, 39.5f);
    EXPECT_FLOAT_EQ(bl.y, 59.5f);
    EXPECT_FLOAT_EQ(br.x, 39.5f);
    EXPECT_FLOAT_EQ(br.y, 59.5f);
    EXPECT_EQ(tl.z, 0.0f);
    EXPECT_EQ(tl.color, 0x80FF0000u);
    EXPECT_EQ(br.color, 0xFF0000FFu);
    // 100 / 128 = 0.78125 and 60 / 64 = 0.9375, so a u of 0.5 becomes 0.390625.
    EXPECT_FLOAT_EQ(tl.u, 0.5f * 0.78125f);
    EXPECT_FLOAT_EQ(tl.v, 0.25f * 0.9375f);
    EXPECT_FLOAT_EQ(br.u, 0.78125f);
    EXPECT_FLOAT_EQ(br.v, 0.9375f);
    // Untextured sprites keep their coordinates.
    EXPECT_FLOAT_EQ(vertex(3).u, 1.0f);
    // The index pattern {0, 2, 1, 1, 2, 3} offset by the sprite's first vertex, 4.
    EXPECT_EQ(indices(6, 6), (std::vector<UInt>{4, 6, 5, 5, 6, 7}));

    // The change from no texture to the white one cuts a second chunk, so there are two draws.
    ASSERT_EQ(device->draws.size(), 2u);
    EXPECT_EQ(device->draws[0].texture, nullptr);
    EXPECT_EQ(device->draws[1].texture, white->getDeviceTexture());
    EXPECT_EQ(device->draws[1].minIndex, 4u);
    EXPECT_EQ(device->draws[1].vertexCount, 4u);
    EXPECT_EQ(device->draws[1].startIndex, 6u);
    // One quad is two triangles.
    EXPECT_EQ(device->draws[1].primitiveCount, 2u);
    // Drops the reference getTexture returned.
    white->release();
}

TEST_F(BatchingTest, SubdividedSpriteIsABilinearGridAndZeroCellsDrawNothing)
{
    build(R"(<main><graphics width="800" height="600" fullscreen="1"/></main>)");
    graphics->beginRender();
    iGraphics::sSprite none = quad(0, 0, 10, 10);
    // With subdivision 0 the sprite adds no vertices, which is why there is only one draw.
    none.subdivision = 0;
    graphics->render(none, nullptr, 0, 0);
    iGraphics::sSprite grid = quad(0, 0, 100, 50, 0xFF000000u);
    grid.corner[1].x = 120; // a skewed quad
    grid.corner[3].color = 0xFFFFFFFFu;
    // Subdivision 2 makes a 3 x 3 grid: 9 vertices, and 2 x 2 cells of two triangles each, giving
    // 8.
    grid.subdivision = 2;
    graphics->render(grid, nullptr, 0, 0);
    graphics->endRender();

    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_EQ(device->draws[0].minIndex, 0u);
    EXPECT_EQ(device->draws[0].vertexCount, 9u);
    EXPECT_EQ(device->draws[0].primitiveCount, 8u);
    // Full screen on the 1920 x 1080 display: scale 1.8, offset (240, 0), no half-pixel shift.
    const sVertexOut centre = vertex(4);
    // Vertex 4 is the grid's centre, the average of the corners: x = (0 + 120 + 0 + 100) / 4 = 55
    // and y = 25. The scale is the smaller of 1920 / 800 = 2.4 and 1080 / 600 = 1.8. The offset is
    // (1920 - 800 x 1.8) / 2 = 240.
    EXPECT_FLOAT_EQ(centre.x, 55.0f * 1.8f + 240.0f);
    EXPECT_FLOAT_EQ(centre.y, 25.0f * 1.8f);
    EXPECT_FLOAT_EQ(centre.u, 0.5f);
    // Only corner 3 is white: a quarter of it at the centre, in every channel but alpha.
    EXPECT_EQ(centre.color, 0xFF404040u);
    EXPECT_EQ(vertex(8).color, 0xFFFFFFFFu);
    // Vertices are numbered row by row, three to a row, so vertex 2 is the top-right corner, whose
    // x was moved to 120.
    EXPECT_FLOAT_EQ(vertex(2).x, 120.0f * 1.8f + 240.0f);
    // Cell (1, 0): a = 1, b = 4.
    EXPECT_EQ(indices(6, 6), (std::vector<UInt>{1, 4, 2, 2, 4, 5}));
    // The fourth cell, (1, 1), uses vertices 4, 5, 7 and 8, and its six indices start at 3 x 6 =
    // 18.
    EXPECT_EQ(indices(18, 6), (std::vector<UInt>{4, 7, 5, 5, 7, 8}));
}

TEST_F(BatchingTest, ChunksAreCutWhereTheStateChanges)
{
    build();
    cTexture* white = texture();
    cTexture* other = cache->getTexture("other.png");
    SHADER_CONSTANTS constants;
    iGraphics::sSprite withConstants = quad(0, 0, 1, 1);
    withConstants.constants = &constants;

    struct sCase
    {
        const char* what;
        std::function<void()> second;
        size_t chunks;
    };
    const iGraphics::sSprite plain = quad(0, 0, 1, 1);
    // Each case draws the same plain sprite and then its own record. The count is 1 only when that
    // record matches every part of the first one's state.
    const std::vector<sCase> cases = {
        {"same state", [&] { graphics->render(plain, white, 0x20, 7); }, 1},
        {"other texture", [&] { graphics->render(plain, other, 0x20, 7); }, 2},
        {"other render type", [&] { graphics->render(plain, white, 0x40, 7); }, 2},
        {"other alpha reference", [&] { graphics->render(plain, white, 0x20, 8); }, 2},
        {"constants", [&] { graphics->render(withConstants, white, 0x20, 7); }, 2},
        {"a fan", [&] { graphics->render(fan(4), white, 0x20, 6, 7); }, 2},
        {"a list element", [&] { graphics->render(fan(6), white, 0x20, 4, 7); }, 2},
    };
    for (const sCase& c : cases)
    {
        graphics->beginRender();
        graphics->render(plain, white, 0x20, 7);
        c.second();
        graphics->endRender();
        EXPECT_EQ(graphics->getChunks().size(), c.chunks) << c.what;
    }

    // Fans and strips are drawn one shape a chunk; lists of one state join; a sprite after a fan starts anew.
    graphics->beginRender();
    // For elements the fourth argument is the draw type kept in the chunk: 6 for these fans, 4 for
    // the lists.
    graphics->render(fan(5), nullptr, 0, 6, 0);
    graphics->render(fan(5), nullptr, 0, 6, 0);
    graphics->render(fan(6), nullptr, 0, 4, 0);
    graphics->render(fan(3), nullptr, 0, 4, 0);
    graphics->render(plain, nullptr, 0, 0);
    graphics->render(fan(2), nullptr, 0, 6, 0);
    graphics->endRender();
    std::vector<std::pair<UInt, UInt>> shapes;
    for (const auto& chunk : graphics->getChunks())
        shapes.push_back({chunk.draw_type, chunk.primitive_count});
    // A 5-vertex fan gives 3 triangles. The 6- and 3-vertex lists join into 9 vertices, which is 3
    // triangles. The 2-vertex fan makes no triangle and leaves no chunk.
    EXPECT_EQ(shapes, (std::vector<std::pair<UInt, UInt>>{{6, 3}, {6, 3}, {4, 3}, {0, 2}}));
    const auto& fanChunk = graphics->getChunks().front();
    EXPECT_EQ(fanChunk.vertex_count, 5u);
    // The sprite's chunk starts after the two fans and the joined lists: 5 + 5 + 9 = 19.
    EXPECT_EQ(graphics->getChunks().back().first_vertex, 5u + 5u + 9u);
    // Element vertices keep their texture coordinates and are placed as sprites are.
    EXPECT_FLOAT_EQ(vertex(1).x, 0.5f);
    EXPECT_FLOAT_EQ(vertex(1).y, 1.5f);
    EXPECT_FLOAT_EQ(vertex(1).u, 0.25f);
    // A fan writes one index per vertex in order, so the second fan's indices start at slot 5 with
    // vertex 5.
    EXPECT_EQ(indices(5, 3), (std::vector<UInt>{5, 6, 7}));
    ASSERT_GE(device->draws.size(), 4u);
    // The fourth draw from the end is the first fan.
    EXPECT_EQ(device->draws[device->draws.size() - 4].type, ePrimitive::triangleFan);
    white->release();
    other->release();
}

TEST_F(BatchingTest, RecordsOutsideAFrameAreIgnored)
{
    build();
    // Records made before beginRender or after endRender leave no draws and no chunks, and the
    // empty frame between them draws nothing.
    graphics->render(quad(0, 0, 1, 1), nullptr, 0, 0);
    graphics->render(fan(4), nullptr, 0, 6, 0);
    graphics->beginRender();
    graphics->endRender();
    graphics->render(quad(0, 0, 1, 1), nullptr, 0, 0);
    EXPECT_TRUE(device->draws.empty());
    EXPECT_TRUE(graphics->getChunks().empty());
}

TEST_F(BatchingTest, EveryRenderTypeBitSetsItsDeviceStates)
{
    build(R"(<main><graphics width="800" height="600" fullscreen="1"/></main>)");
    using R = eRenderState;
    using S = eStageState;
    const UInt point = 1, linear = 2, anisotropic = 3, wrap = 1, mirror = 2, clamp = 3;
    const UInt srcAlpha = 5, invSrcAlpha = 6, destColor = 9;
    struct sCase
    {
        UInt type;
        Byte alphaRef;
        UInt src, dest, blending, ref, minFilter, magFilter, address;
    };
    // Full screen: magnification is point filtered with 0x1, anisotropic otherwise.
    const sCase cases[] = {
        {0x0, 9, srcAlpha, invSrcAlpha, 1, 0, point, anisotropic, clamp},
        {0x1, 0, destColor, srcAlpha, 1, 0, point, point, clamp},
        {0x40, 0, destColor, srcAlpha, 1, 0, point, anisotropic, clamp},
        {0x2, 0, srcAlpha, invSrcAlpha, 0, 0, point, anisotropic, clamp},
        {0x20, 0, srcAlpha, invSrcAlpha, 1, 0, linear, anisotropic, clamp},
        {0x80, 0, srcAlpha, invSrcAlpha, 1, 0, anisotropic, anisotropic, clamp},
        {0xA0, 0, srcAlpha, invSrcAlpha, 1, 0, linear, anisotropic, clamp},
        {0x100, 9, srcAlpha, invSrcAlpha, 1, 160, point, anisotropic, clamp},
        {0x400, 9, srcAlpha, invSrcAlpha, 1, 9, point, anisotropic, clamp},
        {0x500, 9, srcAlpha, invSrcAlpha, 1, 160, point, anisotropic, clamp},
        {0x200, 0, srcAlpha, invSrcAlpha, 1, 0, point, anisotropic, wrap},
        {0x4200, 0, srcAlpha, invSrcAlpha, 1, 0, point, anisotropic, mirror},
        {0x4000, 0, srcAlpha, invSrcAlpha, 1, 0, point, anisotropic, clamp},
        {0x1000, 0, srcAlpha, invSrcAlpha, 1, 0, point, anisotropic, clamp},
    };
    // Reading the table: the alphaRef given is applied only with 0x400; 0x100 sets 160 and
    // overrides 0x400 in 0x500. 0x2 turns blending and the alpha test off, and 0x1 and 0x40 switch
    // to destination-colour blending. For the min filter 0x20 gives linear and 0x80 anisotropic,
    // with 0x20 taking precedence in 0xA0. 0x200 wraps and 0x4200 mirrors, while 0x4000 alone
    // leaves clamp.
    graphics->beginRender();
    for (const sCase& c : cases)
        graphics->render(quad(0, 0, 1, 1), nullptr, c.type, c.alphaRef);
    graphics->endRender();
    // Each type differs from its neighbour, so every record is a draw of its own.
    ASSERT_EQ(device->draws.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const sCase& c = cases[i];
        const sRecordedDraw& draw = device->draws[i];
        SCOPED_TRACE(::testing::Message() << "render type 0x" << std::hex << c.type);
        EXPECT_EQ(state(draw, R::srcBlend), c.src);
        EXPECT_EQ(state(draw, R::destBlend), c.dest);
        EXPECT_EQ(state(draw, R::alphaBlendEnable), c.blending);
        EXPECT_EQ(state(draw, R::alphaTestEnable), c.blending);
        EXPECT_EQ(state(draw, R::alphaRef), c.ref);
        EXPECT_EQ(state(draw, R::stencilEnable), 0u);
        EXPECT_EQ(stage(draw, S::minFilter), c.minFilter);
        EXPECT_EQ(stage(draw, S::magFilter), c.magFilter);
        EXPECT_EQ(stage(draw, S::addressU), c.address);
        EXPECT_EQ(stage(draw, S::addressV), c.address);
        // With no shader set, every draw uses the sprite vertex format.
        EXPECT_EQ(draw.vertexShader, cGraphics::spriteVertexFormat);
    }
}

TEST_F(BatchingTest, MaskPassMarksTheStencilAndTheTestPassDrawsOnlyThere)
{
    build();
    cTexture* white = texture();
    graphics->beginRender();
    // A chunk that turns blending off before the mask must not let the mask paint.
    graphics->render(quad(0, 0, 8, 8), white, 0x2, 0);
    // This is the mask chunk, draws[1], with 0x4 as the marking bit.
    graphics->render(quad(0, 0, 8, 8), white, 0x10 | 0x4 | 0x2000, 0);
    // 0x8 draws only where the mask has marked the stencil.
    graphics->render(quad(0, 0, 8, 8), nullptr, 0x8, 0);
    graphics->render(quad(0, 0, 8, 8), nullptr, 0x8 | 0x100, 0);
    // This one record gives two draws, 4 and 5, one marking and one tested, so six records make
    // seven draws.
    graphics->render(quad(0, 0, 8, 8), white, 0x8000 | 0x8, 0);
    // A plain chunk with type 0 ignores its 33, as draws[6] shows.
    graphics->render(quad(0, 0, 8, 8), nullptr, 0, 33);
    // Clearing the calls keeps only those made by endRender for the checks below.
    device->calls.clear();
    graphics->endRender();

    // The calls from the mask chunk on: the stencil cleared, the mask drawn with the colour left alone, no
    // colour pass.
    const auto& calls = device->calls;
    // The stencil clear begins the mask pass.
    auto from = std::find(calls.begin(), calls.end(), "clear 0x4 0x00000000 0 0");
    ASSERT_NE(from, calls.end());
    // States the device holds already (the stencil function "always" on a fresh device) are not written.
    const std::vector<String> maskPass(from, from + 16);
    EXPECT_EQ(maskPass, (std::vector<String>{"clear 0x4 0x00000000 0 0", "setRenderState stencilEnable 1",
                                             "setRenderState stencilRef 1", "setRenderState stencilPass 3",
                                             "setRenderState alphaRef 136", "setRenderState srcBlend 1",
                                             "setRenderState destBlend 2", "setRenderState alphaBlendEnable 1",
                                             "setRenderState alphaTestEnable 1", "drawIndexedPrimitive 4 4 4 6 2",
                                             "setRenderState alphaRef 0", "setRenderState stencilEnable 0",
                                             "setTexture 0 none", "setRenderState stencilEnable 1",
                                             "setRenderState stencilFunc 3", "setRenderState stencilPass 1"}));

    ASSERT_EQ(device->draws.size(), 7u);
    using R = eRenderState;
    const sRecordedDraw& mask = device->draws[1];
    EXPECT_EQ(state(mask, R::stencilEnable), 1u);
    EXPECT_EQ(state(mask, R::stencilPass), static_cast<UInt>(eStencilOp::replace));
    EXPECT_EQ(state(mask, R::srcBlend), static_cast<UInt>(eBlend::zero));
    EXPECT_EQ(state(mask, R::destBlend), static_cast<UInt>(eBlend::one));
    EXPECT_EQ(state(mask, R::alphaRef), 136u);
    EXPECT_EQ(mask.texture, white->getDeviceTexture());
    const sRecordedDraw& test = device->draws[2];
    EXPECT_EQ(state(test, R::stencilEnable), 1u);
    EXPECT_EQ(state(test, R::stencilFunc), static_cast<UInt>(eCompare::equal));
    EXPECT_EQ(state(test, R::stencilRef), 1u);
    EXPECT_EQ(state(test, R::stencilPass), static_cast<UInt>(eStencilOp::keep));
    EXPECT_EQ(state(test, R::srcBlend), static_cast<UInt>(eBlend::srcAlpha));
    EXPECT_EQ(state(test, R::alphaRef), 0u);
    // 0x100 is not applied in a stencil chunk.
    EXPECT_EQ(state(device->draws[3], R::alphaRef), 0u);
    // 0x8000 marks like 0x4 and, with 0x8, then draws under the test.
    EXPECT_EQ(state(device->draws[4], R::stencilPass), static_cast<UInt>(eStencilOp::replace));
    EXPECT_EQ(state(device->draws[5], R::stencilFunc), static_cast<UInt>(eCompare::equal));
    EXPECT_EQ(state(device->draws[5], R::stencilPass), static_cast<UInt>(eStencilOp::keep));
    // A plain chunk after them switches the stencil off and takes its own alpha reference rule.
    EXPECT_EQ(state(device->draws[6], R::stencilEnable), 0u);
    EXPECT_EQ(state(device->draws[6], R::alphaRef), 0u);
    EXPECT_EQ(state(device->draws[6], R::alphaBlendEnable), 1u);
    white->release();
}

TEST_F(BatchingTest, AFrameLargerThanTheBuffersIsDrawnInPartsAndTheBuffersGrow)
{
    // A reserve of 4 sprites gives buffers of 16 vertices.
    build(R"(<main><graphics width="800" height="600" fullscreen="0" reserve_sprite_count="4"/></main>)");
    ASSERT_EQ(graphics->getReserveSpriteCount(), 4u);
    graphics->beginRender();
    // Ten sprites in the same state are drawn in parts of 4, 4 and 2: 20 triangles in total.
    for (int i = 0; i < 10; ++i)
        graphics->render(quad(static_cast<Float>(i), 0, 1, 1), nullptr, 0, 0);
    graphics->endRender();

    // Every sprite is drawn: two early parts of four and the last two, never beyond the 16 vertices the buffer
    // has.
    UInt triangles = 0;
    for (const auto& draw : device->draws)
    {
        triangles += draw.primitiveCount;
        EXPECT_LE(draw.minIndex + draw.vertexCount, 16u);
    }
    EXPECT_EQ(triangles, 20u);
    EXPECT_EQ(device->draws.size(), 3u);
    EXPECT_EQ(graphics->getFlushedChunkCount(), 2u);
    // All parts belong to one scene with one full clear, even though they are drawn separately.
    EXPECT_EQ(std::count(device->calls.begin(), device->calls.end(), "beginScene"), 1);
    EXPECT_EQ(std::count_if(device->calls.begin(), device->calls.end(),
                            [](const String& call) { return call.rfind("clear 0x7", 0) == 0; }),
              1);
    // The frame's 10 sprites stay recorded as pending, and the next beginRender raises the reserve
    // to that count.
    EXPECT_EQ(graphics->getPendingSpriteCount(), 10u);

    // The next frame has room for all of them in one chunk.
    device->draws.clear();
    graphics->beginRender();
    EXPECT_EQ(graphics->getReserveSpriteCount(), 10u);
    for (int i = 0; i < 10; ++i)
        graphics->render(quad(static_cast<Float>(i), 0, 1, 1), nullptr, 0, 0);
    graphics->endRender();
    EXPECT_EQ(device->draws.size(), 1u);
    // A frame that fits leaves nothing pending.
    EXPECT_EQ(graphics->getPendingSpriteCount(), 0u);

    // One record larger than the buffers grows them at once; one beyond 16-bit indices is left out.
    device->draws.clear();
    graphics->beginRender();
    graphics->render(quad(0, 0, 1, 1), nullptr, 0, 0);
    iGraphics::sSprite grid = quad(0, 0, 10, 10);
    // Subdivision 9 gives 10 x 10 = 100 vertices and 9 x 9 x 2 = 162 triangles, more than the 40
    // vertices that 10 sprites reserve.
    grid.subdivision = 9;
    graphics->render(grid, nullptr, 0, 0);
    iGraphics::sSprite huge = quad(0, 0, 10, 10);
    // Subdivision 300 would need 301 x 301 = 90601 vertices, more than 16-bit indices reach, so
    // only the quad and the grid are drawn.
    huge.subdivision = 300;
    graphics->render(huge, nullptr, 0, 0);
    graphics->endRender();
    ASSERT_EQ(device->draws.size(), 2u);
    EXPECT_EQ(device->draws[1].vertexCount, 100u);
    EXPECT_EQ(device->draws[1].primitiveCount, 162u);
    EXPECT_GE(graphics->getVertexCapacity(), 100u);
}

TEST_F(BatchingTest, TextureByNameAndShadersWithTheirConstants)
{
    build();
    graphics->beginRender();
    // An empty name means no texture. With 0x400 the chunk keeps the given 50.
    graphics->render(quad(0, 0, 1, 1), String(), 0x400, 50);
    graphics->render(quad(0, 0, 1, 1), String("Other.PNG"), 0x400, 50);
    graphics->endRender();
    ASSERT_EQ(graphics->getChunks().size(), 2u);
    EXPECT_EQ(graphics->getChunks().front().alpha_ref, 50);
    EXPECT_EQ(graphics->getChunks().back().alpha_ref, 0);
    // The texture was released to 0 but lives until the end of the frame's housekeeping.
    auto* cached = static_cast<cTexture*>(cache->getLoadedResource("other.png"));
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(graphics->getChunks().back().texture, cached->getDeviceTexture());
    // Housekeeping drops the released texture from the cache.
    cache->freeReleasedResources();
    EXPECT_EQ(cache->getLoadedResource("other.png"), nullptr);

    // A shader's handle goes into the chunk; the chunk loads the view-projection then the sprite's constants.
    auto* shader = new cShaderStandIn(0x21);
    const Float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Starts at register 4 and spans 2 registers of 4 floats, which uses all 8 values.
    SHADER_CONSTANTS constants = {{4, values, 2}};
    iGraphics::sSprite sprite = quad(0, 0, 1, 1);
    // The count starts at 1 for the creator, and the sprite's reference makes 2.
    sprite.shader = shader->addRef();
    sprite.constants = &constants;
    {
        // Every copy holds a reference of its own.
        iGraphics::sSprite copy = sprite;
        std::vector<iGraphics::sSprite> list(3, sprite);
        // The copy and the three in the list add 4 references, making 6. Assigning one copy to
        // another keeps 6, and leaving the block returns the count to 2.
        EXPECT_EQ(shader->getRefCount(), 6);
        copy = list[0];
        EXPECT_EQ(shader->getRefCount(), 6);
    }
    EXPECT_EQ(shader->getRefCount(), 2);
    device->draws.clear();
    graphics->beginRender();
    // The cast picks the overload that takes a texture pointer.
    graphics->render(sprite, static_cast<cTexture*>(nullptr), 0, 0);
    device->calls.clear();
    graphics->endRender();
    EXPECT_EQ(graphics->getChunks().front().shader, 0x21u);
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_EQ(device->draws[0].vertexShader, 0x21u);
    // The view-projection goes to register 0 across 4 registers, then the sprite's constants go to
    // register 4 across 2.
    EXPECT_NE(std::find(device->calls.begin(), device->calls.end(), "setVertexShaderConstant 0 4"),
              device->calls.end());
    EXPECT_NE(std::find(device->calls.begin(), device->calls.end(), "setVertexShaderConstant 4 2"),
              device->calls.end());
    // Register 5 holds values 5 to 8, so its last float is 8.
    EXPECT_EQ(device->state.constants.at(5)[3], 8.0f);
    // Releases the creator's reference. The sprite still holds its own.
    shader->release();
}

} // namespace

// A sprite that continues the chunk of the one before is written by a short path of its own; it writes exactly
// the bytes the whole path writes for the same sprite drawn first in its frame, and counts its quad in the chunk.
TEST_F(BatchingTest, ASpriteContinuingTheChunkWritesWhatTheWholePathWrites)
{
    std::vector<iGraphics::sSprite> sprites;
    sprites.push_back(quad(10, 20, 30, 40, 0x80FF0000u));
    sprites.push_back(quad(-5.25f, 7.75f, 101.5f, 3.125f, 0xFF00FF00u));
    sprites.back().uv = {0.5f, 0.25f, 1.0f, 0.75f};
    sprites.back().corner[3].color = 0x400000FFu;
    // A skewed quad with reversed texture coordinates, to check that corners and uv are not
    // assumed to be axis-aligned.
    iGraphics::sSprite turned = quad(300, 200, 64, 32, 0xFFFFFFFFu);
    turned.corner[1].x += 7.5f;
    turned.corner[2].y -= 3.3f;
    turned.uv = {0.1f, 0.9f, 0.3f, 0.2f};
    sprites.push_back(turned);
    // A one-pixel sprite at the far corner of the 800 x 600 area.
    sprites.push_back(quad(799, 599, 1, 1, 0x01020304u));

    // Runs in windowed mode, with the half-pixel shift, and in full-screen mode, with scale and
    // offset.
    for (const char* mode : {"0", "1"})
    {
        SCOPED_TRACE(String("fullscreen ") + mode);
        build(String(R"(<main><graphics width="800" height="600" fullscreen=")") + mode + R"("/></main>)");
        cTexture* white = texture();
        // 4 vertices of 24 bytes each: 96 bytes per sprite.
        constexpr std::size_t vertexBytes = 4 * sizeof(sVertexOut);

        // Each sprite alone in its frame goes the whole way.
        std::vector<std::vector<Byte>> alone;
        for (const auto& sprite : sprites)
        {
            graphics->beginRender();
            graphics->render(sprite, white, 0, 0);
            graphics->endRender();
            const auto& bytes = vertexBuffer().bytes;
            // Each frame writes from the start of the buffer, so the first 96 bytes belong to this
            // sprite.
            alone.emplace_back(bytes.begin(), bytes.begin() + vertexBytes);
            EXPECT_EQ(indices(0, 6), (std::vector<UInt>{0, 2, 1, 1, 2, 3}));
        }

        // All in one frame: every sprite after the first continues the chunk.
        const std::size_t drawsBefore = device->draws.size();
        graphics->beginRender();
        for (const auto& sprite : sprites)
            graphics->render(sprite, white, 0, 0);
        graphics->endRender();
        const auto& bytes = vertexBuffer().bytes;
        for (std::size_t i = 0; i < sprites.size(); ++i)
        {
            SCOPED_TRACE(i);
            const UInt base = static_cast<UInt>(4 * i);
            // Sprite i's 96 bytes start at i x 96 and must equal what it wrote when alone.
            EXPECT_EQ(std::vector<Byte>(bytes.begin() + i * vertexBytes, bytes.begin() + (i + 1) * vertexBytes),
                      alone[i]);
            EXPECT_EQ(indices(static_cast<UInt>(6 * i), 6),
                      (std::vector<UInt>{base, base + 2, base + 1, base + 1, base + 2, base + 3}));
        }
        // All four sprites go in one draw: 16 vertices and 8 triangles, from index 0.
        ASSERT_EQ(device->draws.size(), drawsBefore + 1);
        EXPECT_EQ(device->draws.back().vertexCount, 4 * sprites.size());
        EXPECT_EQ(device->draws.back().primitiveCount, 2 * sprites.size());
        EXPECT_EQ(device->draws.back().startIndex, 0u);
        white->release();
        // Stops the world before the next mode builds again.
        world.stop();
    }
}

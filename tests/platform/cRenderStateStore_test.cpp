/*
 * Tests cRenderStateStore, which keeps the state a render device holds and reports whether each
 * set call changed it. The tests check that the store forgets deleted objects, that blocks and
 * programs survive a reset, and that a draw only reads indices the index buffer holds. They also
 * cover the free functions insideBackBuffer and boundsOutside. Texture and buffer pointers built
 * from integers are never used as objects, only compared as identities. The one real buffer,
 * cSizedIndices, exists to report a byte size for the draw checks.
 */
#include "platform/cRenderStateStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace Platform;

namespace
{

// A buffer of a given size, for the draw checks; nothing else of it is used.
class cSizedIndices : public iIndexBuffer
{
public:
    explicit cSizedIndices(UInt size) : m_size(size) {}
    // Reference counting is not modelled: both calls return 1, and the object lives on the test's
    // stack.
    UInt addRef() override { return 1; }
    UInt release() override { return 1; }
    eResult lock(UInt, UInt, Byte*&, UInt) override { return eResult::invalidCall; }
    eResult unlock() override { return eResult::invalidCall; }
    UInt getSize() override { return m_size; }

private:
    UInt m_size;
};

// Builds the identity matrix with x and y placed in the fourth row, where the store keeps a
// translation.
sMatrix translation(Float x, Float y)
{
    sMatrix matrix = sMatrix::identity();
    matrix.m[3][0] = x;
    matrix.m[3][1] = y;
    return matrix;
}

} // namespace

TEST(RenderStateStore, TellsAChangeFromAValueAlreadyKept)
{
    cRenderStateStore store(true);
    sLight light;
    light.type = static_cast<UInt>(eLightType::point);
    const Float constants[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Each setter runs twice with the same arguments. The first call must report changed and the
    // second unchanged, so every kind of state is compared against what is already kept.
    const struct
    {
        const char* call;
        std::function<eStored()> set;
    } cases[] = {
        {"render state", [&] { return store.setRenderState(eRenderState::alphaRef, 7); }},
        {"stage state", [&] { return store.setStageState(3, eStageState::addressU, 3); }},
        {"texture", [&] { return store.setTexture(1, reinterpret_cast<iDeviceTexture*>(0x40)); }},
        {"world matrix", [&] { return store.setTransform(transform::worldMatrix(9), translation(1, 2)); }},
        {"material",
         [&] {
             sMaterial material;
             material.power = 2;
             return store.setMaterial(material);
         }},
        {"light", [&] { return store.setLight(4, light); }},
        {"light enable", [&] { return store.enableLight(4, true); }},
        {"stream", [&] { return store.setStreamSource(0, reinterpret_cast<iVertexBuffer*>(0x80), 24); }},
        {"indices", [&] { return store.setIndices(reinterpret_cast<iIndexBuffer*>(0x90), 4); }},
        {"vertex shader", [&] { return store.setVertexShader(0x142); }},
        {"constants", [&] { return store.setShaderConstants(5, constants, 2); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(c.set(), eStored::changed);
        EXPECT_EQ(c.set(), eStored::unchanged);
    }
    // Setting a value back to what a new device holds is a change too.
    EXPECT_EQ(store.setRenderState(eRenderState::alphaRef, 0), eStored::changed);
    // Disabling light 4 after enabling it counts as a change once; a second disable is unchanged.
    EXPECT_EQ(store.enableLight(4, false), eStored::changed);
    EXPECT_EQ(store.enableLight(4, false), eStored::unchanged);
    // The constants were set as two four-float registers starting at register 5. Register 5 took
    // 1..4, so register 6 holds 5..8.
    EXPECT_EQ(store.current().constants.at(6), (std::array<Float, 4>{5, 6, 7, 8}));
}

TEST(RenderStateStore, ALightEnabledWithoutBeingSetIsTheDefaultLight)
{
    cRenderStateStore store(false);
    EXPECT_EQ(store.enableLight(2, true), eStored::changed);
    // Enabling light 2, which was never set, created an entry for it that holds the default light
    // checked below.
    const sLight& made = store.current().lights.at(2);
    EXPECT_EQ(made.type, static_cast<UInt>(eLightType::directional));
    EXPECT_EQ(made.diffuse, DXColor(1, 1, 1, 0));
    EXPECT_EQ(made.direction, Vector3(0, 0, 1));
    EXPECT_EQ(made.ambient, DXColor());

    // A light that was set keeps what was set when it is enabled, and again after being disabled.
    sLight red;
    red.type = static_cast<UInt>(eLightType::point);
    red.diffuse = DXColor(1, 0, 0, 1);
    store.setLight(5, red);
    store.enableLight(5, true);
    store.enableLight(5, false);
    store.enableLight(5, true);
    // Disabling and re-enabling light 5 does not replace the data set for it. The enabled set
    // keeps both indices.
    EXPECT_EQ(store.current().lights.at(5), red);
    EXPECT_EQ(store.current().enabledLights, (std::set<UInt>{2, 5}));
}

TEST(RenderStateStore, ADeletedObjectLeavesTheStatesAndEveryBlock)
{
    cRenderStateStore store(true);
    auto* texture = reinterpret_cast<iDeviceTexture*>(0x100);
    auto* other = reinterpret_cast<iDeviceTexture*>(0x200);
    cSizedIndices indices(12);
    store.setTexture(0, texture);
    store.setTexture(3, texture);
    store.setTexture(1, other);
    store.setIndices(&indices, 0);
    // The block captures the texture in stages 0 and 3 and the index buffer. Stage 0 is cleared
    // only after the capture, so afterwards only the block still refers to that texture there.
    UInt block = 0;
    ASSERT_EQ(store.createBlock(block), eResult::ok);
    store.setTexture(0, nullptr);

    // forget clears every place that holds the pointer: stage 3 and the index buffer in the
    // current state, and stage 0 inside the block. Stage 1, which holds another texture, stays as
    // it was.
    store.forget(texture);
    store.forget(static_cast<iIndexBuffer*>(&indices));
    EXPECT_EQ(store.current().textures[3], nullptr);
    EXPECT_EQ(store.current().textures[1], other);
    EXPECT_EQ(store.current().indices, nullptr);
    // Applying the block shows the forgotten objects gone from it too, so a deleted object cannot
    // come back through a block.
    ASSERT_EQ(store.applyBlock(block), eResult::ok);
    EXPECT_EQ(store.current().textures[0], nullptr);
    EXPECT_EQ(store.current().textures[1], other);
    EXPECT_EQ(store.current().indices, nullptr);
}

TEST(RenderStateStore, BlocksAndProgramsOutliveAReset)
{
    cRenderStateStore store(true);
    store.setRenderState(eRenderState::lighting, 0);
    UInt block = 0;
    store.createBlock(block);
    const std::vector<sVertexElement> inputs{{0, sVertexElement::float3}};
    const UInt tokens[2] = {0xFFFE0101u, 0x0000FFFFu};
    UInt first = 0, second = 0;
    // The same token array is given twice, with counts of 2 and 1, and each call yields a separate
    // program.
    ASSERT_EQ(store.createProgram(inputs, tokens, 2, first), eResult::ok);
    ASSERT_EQ(store.createProgram(inputs, tokens, 1, second), eResult::ok);
    // Program handles are odd, so they never equal a vertex format, and every program has its own.
    EXPECT_EQ(first & 1u, 1u);
    EXPECT_EQ(second & 1u, 1u);
    EXPECT_NE(first, second);

    // The reset puts lighting back to 1 and zEnable to 0. The block and program created before it
    // are still found and used.
    store.resetStates(false);
    EXPECT_EQ(store.current().renderState(eRenderState::lighting), 1u);
    EXPECT_EQ(store.current().renderState(eRenderState::zEnable), 0u);
    ASSERT_NE(store.findProgram(first), nullptr);
    // The program holds exactly the count of tokens it was given, not the array itself.
    EXPECT_EQ(store.findProgram(first)->tokens, (std::vector<UInt>{tokens[0], tokens[1]}));
    ASSERT_EQ(store.applyBlock(block), eResult::ok);
    EXPECT_EQ(store.current().renderState(eRenderState::lighting), 0u);

    // A program needs inputs and tokens.
    UInt handle = 0;
    // Empty inputs, a null token array and a zero token count are each refused.
    EXPECT_EQ(store.createProgram({}, tokens, 2, handle), eResult::invalidCall);
    EXPECT_EQ(store.createProgram(inputs, nullptr, 2, handle), eResult::invalidCall);
    EXPECT_EQ(store.createProgram(inputs, tokens, 0, handle), eResult::invalidCall);
    // After a delete the handle is gone, so a second delete fails and the lookup returns null.
    EXPECT_EQ(store.deleteProgram(first), eResult::ok);
    EXPECT_EQ(store.deleteProgram(first), eResult::invalidCall);
    EXPECT_EQ(store.findProgram(first), nullptr);
}

TEST(RenderStateStore, ADrawReadsOnlyTheIndicesTheBufferHolds)
{
    cRenderStateStore store(true);
    // Indices needed per primitive count n: 3n for a list of triangles, n+2 for a strip or fan,
    // n+1 for a line strip, 2n for a line list, and n for points. The start plus that number must
    // not exceed the buffer's indices. For example, start 3 with 3 triangles needs 9 indices and
    // ends at 12, which fits, but start 1 with 4 triangles ends at 13 and is refused.
    cSizedIndices indices(24); // twelve 16-bit indices, six 32-bit ones
    store.setIndices(&indices, 0);
    store.setStreamSource(0, reinterpret_cast<iVertexBuffer*>(0x80), 24);
    // The wrap cases fail only if the sums are taken wider than 32 bits. 0x55555556 * 3 is
    // 0x100000002, which wraps to 2, and big + 2 for a strip wraps to 1.
    const UInt big = std::numeric_limits<UInt>::max();
    const struct
    {
        ePrimitive type;
        UInt start;
        UInt primitives;
        UInt indexSize;
        eResult result;
        std::uint64_t count;
    } cases[] = {
        {ePrimitive::triangleList, 0, 4, 2, eResult::ok, 12},
        {ePrimitive::triangleList, 3, 3, 2, eResult::ok, 9},
        {ePrimitive::triangleList, 1, 4, 2, eResult::invalidCall, 0},
        {ePrimitive::triangleList, 0, 2, 4, eResult::ok, 6},
        {ePrimitive::triangleList, 0, 3, 4, eResult::invalidCall, 0},
        {ePrimitive::triangleStrip, 0, 10, 2, eResult::ok, 12},
        {ePrimitive::triangleFan, 0, 11, 2, eResult::invalidCall, 0},
        {ePrimitive::lineStrip, 0, 11, 2, eResult::ok, 12},
        {ePrimitive::lineList, 0, 6, 2, eResult::ok, 12},
        {ePrimitive::pointList, 11, 1, 2, eResult::ok, 1},
        {ePrimitive::pointList, 12, 1, 2, eResult::invalidCall, 0},
        // No primitives: nothing is read and nothing is drawn, whatever the start.
        {ePrimitive::triangleList, big, 0, 2, eResult::ok, 0},
        // Counts that wrap around 32 bits are still refused.
        {ePrimitive::triangleList, big, 0x55555556u, 2, eResult::invalidCall, 0},
        {ePrimitive::triangleStrip, 0, big, 2, eResult::invalidCall, 0},
        {static_cast<ePrimitive>(0), 0, 1, 2, eResult::invalidCall, 0},
        {static_cast<ePrimitive>(7), 0, 1, 2, eResult::invalidCall, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<UInt>(c.type) << " from " << c.start << ", "
                                        << c.primitives << " primitives of " << c.indexSize << "-byte indices");
        // count starts at 99 so that each row shows checkDraw writes it on every path, including
        // the refusals, which set it to 0.
        std::uint64_t count = 99;
        EXPECT_EQ(store.checkDraw(true, c.type, c.start, c.primitives, c.indexSize, count), c.result);
        EXPECT_EQ(count, c.count);
    }

    std::uint64_t count = 0;
    EXPECT_EQ(store.checkDraw(false, ePrimitive::triangleList, 0, 1, 2, count), eResult::invalidCall);
    // Clearing stream 0 makes an otherwise valid draw fail, so a vertex stream is needed as well
    // as indices.
    store.setStreamSource(0, nullptr, 0);
    EXPECT_EQ(store.checkDraw(true, ePrimitive::triangleList, 0, 1, 2, count), eResult::invalidCall);
}

TEST(RenderStateStore, AReadBackAreaLiesInsideTheBackBuffer)
{
    sPresentParams params;
    params.backBufferWidth = 800;
    params.backBufferHeight = 600;
    // The most-valued cases make x + width or y + height overflow Int. A check that added the two
    // in Int could wrap and wrongly accept these areas.
    const Int most = std::numeric_limits<Int>::max();
    const struct
    {
        Int x, y, width, height;
        bool inside;
    } cases[] = {
        {0, 0, 800, 600, true},  {799, 599, 1, 1, true},
        {0, 0, 801, 600, false}, {0, 1, 800, 600, false},
        {-1, 0, 1, 1, false},    {0, 0, 0, 1, false},
        {0, 0, 1, -1, false},    {most, 0, 2, 1, false},
        {1, 0, most, 1, false},  {most, most, most, most, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
        EXPECT_EQ(insideBackBuffer(params, c.x, c.y, c.width, c.height), c.inside);
    }
}

// The part of an area (20,10 40x30: columns 20..59, rows 10..39) a cover leaves, as one rectangle: empty when nothing
// is left, and never smaller than what is left.
TEST(RenderStateStore, TheBoundsOfAnAreaOutsideACover)
{
    const sPixelRect area{20, 10, 40, 30};
    // Only a cover that removes a full-height or full-width strip from one side leaves a single
    // rectangle of exact size. For example, a cover starting at column 23 leaves columns 20..22,
    // so the result is {20, 10, 3, 30}. A band, a hole or a corner cut leaves the whole area as
    // its bounds, and a full cover gives zero size at the area's origin.
    const struct
    {
        const char* what;
        sPixelRect cover;
        sPixelRect left;
    } cases[] = {
        {"the same area", area, {20, 10, 0, 0}},
        {"a larger cover", {0, 0, 100, 100}, {20, 10, 0, 0}},
        {"moved right by 3", {23, 10, 40, 30}, {20, 10, 3, 30}},
        {"moved left by 3", {17, 10, 40, 30}, {57, 10, 3, 30}},
        {"moved down by 5", {20, 15, 40, 30}, {20, 10, 40, 5}},
        {"moved up by 5, wider", {10, 5, 60, 30}, {20, 35, 40, 5}},
        {"a band through the middle", {30, 0, 10, 100}, area},
        {"a hole in the middle", {30, 20, 5, 5}, area},
        {"moved right and down", {23, 15, 40, 30}, area},
        {"beside it, touching", {60, 10, 10, 30}, area},
        {"elsewhere", {100, 100, 10, 10}, area},
        {"an empty cover", {20, 10, 0, 30}, area},
        {"taller, covering the left columns", {0, 0, 25, 100}, {25, 10, 35, 30}},
        {"wider, covering the bottom rows", {0, 30, 100, 100}, {20, 10, 40, 20}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(boundsOutside(area, c.cover), c.left);
    }
}

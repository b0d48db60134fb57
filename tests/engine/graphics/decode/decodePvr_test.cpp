#include "engine/graphics/decode/decodePvr.h"

#include "tests/engine/graphics/decode/decodeTestSupport.h"
#include "tests/engine/graphics/decode/imageFixtures.h"

#include <gtest/gtest.h>

using namespace Fixtures;

namespace
{

// Colour words: colour A in bits 1 to 15, colour B in bits 16 to 31, the mode bit 0.
constexpr UInt opaqueBlackWhite = 0xFFFF8000u; // A opaque black, B opaque white
constexpr UInt opaqueRed = 0xFC00FC00u;        // A and B opaque red (5 bits of red)

using Pixel = std::array<int, 4>;

sDecodedImage decode(const Bytes& block)
{
    auto image = decodePvr(block);
    if (!image)
        throw std::runtime_error("not decoded");
    return std::move(*image);
}

// Every pixel of the image equals expected.
void expectUniform(const sDecodedImage& image, Pixel expected, const char* name)
{
    for (UInt y = 0; y < image.height; ++y)
        for (UInt x = 0; x < image.width; ++x)
            ASSERT_EQ(bgra(image, x, y), expected) << name << " at " << x << "," << y;
}

} // namespace

TEST(DecodePvr, UniformBlocksInBothModes)
{
    // All blocks alike, so the bilinear mix of neighbours gives back the block's own colours; the modulation
    // then chooses between A and B. Pixels are blue, green, red, alpha.
    struct Case
    {
        const char* name;
        Byte type;
        UInt modulation, colours;
        Pixel expected;
    };
    const Case cases[] = {
        {"4-bit red", 25, 0x00000000, opaqueRed, {0, 0, 255, 255}},
        {"4-bit all A", 25, 0x00000000, opaqueBlackWhite, {0, 0, 0, 255}},
        {"4-bit all B", 25, 0xFFFFFFFF, opaqueBlackWhite, {255, 255, 255, 255}},
        {"4-bit 3/8 of B", 25, 0x55555555, opaqueBlackWhite, {95, 95, 95, 255}},
        {"4-bit 5/8 of B", 25, 0xAAAAAAAA, opaqueBlackWhite, {159, 159, 159, 255}},
        {"4-bit punch-through", 25, 0xAAAAAAAA, opaqueBlackWhite | 1, {127, 127, 127, 0}},
        {"4-bit punch-through half", 25, 0x55555555, opaqueBlackWhite | 1, {127, 127, 127, 255}},
        // Translucent A: alpha 7 of 3 bits → 14 of 4 → 238; red 15, green 0, blue 7 of 3 bits.
        {"4-bit translucent A", 25, 0x00000000, 0x00007F0Eu, {255, 0, 255, 238}},
        // Translucent B: alpha 3 → 6 → 102; red 0, green 15, blue 0.
        {"4-bit translucent B", 25, 0xFFFFFFFF, 0x30F00000u, {0, 255, 0, 102}},
        {"2-bit direct all B", 24, 0xFFFFFFFF, opaqueBlackWhite, {255, 255, 255, 255}},
        {"2-bit direct all A", 24, 0x00000000, opaqueRed, {0, 0, 255, 255}},
        {"2-bit interpolated all B", 24, 0xFFFFFFFF, opaqueBlackWhite | 1, {255, 255, 255, 255}},
    };
    for (const Case& c : cases)
    {
        const UInt blocks = c.type == 25 ? 4 * 4 : 2 * 4;
        const sDecodedImage image = decode(makePvr(c.type, 16, 16, sameBlocks(blocks, c.modulation, c.colours)));
        ASSERT_EQ(image.width, 16u);
        ASSERT_EQ(image.height, 16u);
        expectUniform(image, c.expected, c.name);
    }
}

TEST(DecodePvr, TwoBitModulationPatterns)
{
    // Direct mode: one bit a pixel, row by row, bit 0 first.
    {
        const sDecodedImage image = decode(makePvr(24, 16, 8, sameBlocks(4, 0x000000F1, opaqueBlackWhite)));
        EXPECT_EQ(bgra(image, 0, 0), (Pixel{255, 255, 255, 255}));
        EXPECT_EQ(bgra(image, 1, 0), (Pixel{0, 0, 0, 255}));
        EXPECT_EQ(bgra(image, 4, 0), (Pixel{255, 255, 255, 255}));
        EXPECT_EQ(bgra(image, 0, 1), (Pixel{0, 0, 0, 255}));
    }
    // Interpolated mode, stored values all 2 (5/8 of B); the first value's low bit is replaced by its high bit
    // (so pixel 0,0 is all B), and the mode bits choose how unstored pixels are filled in.
    struct Case
    {
        const char* name;
        UInt modulation;
        int unstored; // the grey of pixel 1,0
        int eleventh; // the grey of pixel 4,2 (the eleventh stored value)
    };
    const Case cases[] = {
        // Four neighbours: left 8, right 5, up 5 (from the block above, across the edge), down 5 → 6.
        {"four neighbours", 0xAAAAAAAA, 191, 159},
        // Horizontal: (8 + 5 + 1) / 2 = 7; the eleventh value's low bit takes bit 21 (1) → all B.
        {"horizontal", 0xAAAAAAAB, 223, 255},
        // Vertical: (5 + 5 + 1) / 2 = 5.
        {"vertical", 0xAABAAAAB, 159, 255},
    };
    for (const Case& c : cases)
    {
        const sDecodedImage image = decode(makePvr(24, 16, 8, sameBlocks(4, c.modulation, opaqueBlackWhite | 1)));
        EXPECT_EQ(bgra(image, 0, 0), (Pixel{255, 255, 255, 255})) << c.name;
        EXPECT_EQ(bgra(image, 2, 0), (Pixel{159, 159, 159, 255})) << c.name;
        EXPECT_EQ(bgra(image, 1, 0), (Pixel{c.unstored, c.unstored, c.unstored, 255})) << c.name;
        EXPECT_EQ(bgra(image, 4, 2), (Pixel{c.eleventh, c.eleventh, c.eleventh, 255})) << c.name;
    }
}

TEST(DecodePvr, ColoursBlendBetweenBlockCentresAndWrap)
{
    // 8 × 8 at 4 bits: 2 × 2 blocks; data order is Morton with y lowest: (0,0), (0,1), (1,0), (1,1).
    // Only block (0,0) is red; the pixels take colour A.
    std::vector<std::pair<UInt, UInt>> blocks = sameBlocks(4, 0, 0x80008000u); // opaque black
    blocks[0].second = opaqueRed;
    const sDecodedImage image = decode(makePvr(25, 8, 8, blocks));
    struct Case
    {
        UInt x;
        int red;
    };
    // Along row 2 (the centre row of the top blocks): the red block's centre is column 2, the black one's 6;
    // from column 6 to the right edge and on from column 0 the colour wraps back towards red.
    const Case cases[] = {{2, 255}, {3, 191}, {4, 127}, {5, 63}, {6, 0}, {7, 63}, {0, 127}, {1, 191}};
    for (const Case& c : cases)
        EXPECT_EQ(bgra(image, c.x, 2), (Pixel{0, 0, c.red, 255})) << "column " << c.x;

    // 16 × 8 at 4 bits: 4 × 2 blocks; block (2,0) is the fifth in the data.
    std::vector<std::pair<UInt, UInt>> wide = sameBlocks(8, 0, 0x80008000u);
    wide[4].second = opaqueRed;
    const sDecodedImage wideImage = decode(makePvr(25, 16, 8, wide));
    EXPECT_EQ(bgra(wideImage, 10, 2), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(bgra(wideImage, 2, 2), (Pixel{0, 0, 0, 255}));
}

TEST(DecodePvr, SizesAndDamagedBlocks)
{
    // Images smaller than the block grid are decoded on the smallest grid and cut to size.
    const sDecodedImage tiny = decode(makePvr(25, 2, 1, sameBlocks(4, 0, opaqueRed)));
    EXPECT_EQ(tiny.width, 2u);
    EXPECT_EQ(tiny.height, 1u);
    expectUniform(tiny, {0, 0, 255, 255}, "tiny");
    const sDecodedImage tinyTwoBit = decode(makePvr(24, 4, 4, sameBlocks(4, 0, opaqueRed)));
    expectUniform(tinyTwoBit, {0, 0, 255, 255}, "tiny 2-bit");

    // Another pixel type: not decoded.
    EXPECT_FALSE(decodePvr(makePvr(12, 8, 8, sameBlocks(4, 0, 0))));

    Bytes cut = makePvr(25, 8, 8, sameBlocks(4, 0, 0));
    cut.pop_back();
    Bytes headerOnly = makePvr(25, 8, 8, {});
    headerOnly.resize(49);
    struct Case
    {
        const char* name;
        Bytes block;
        const char* error;
    };
    const Case cases[] = {
        {"one byte short", cut, "Invalid PVR data: the compressed data is cut short"},
        {"49 bytes", headerOnly, "Invalid PVR data: the compressed data is cut short"},
        {"2-bit grid of 4 blocks for 16 × 16", makePvr(24, 16, 16, sameBlocks(4, 0, 0)),
         "Invalid PVR data: the compressed data is cut short"},
        {"not a power of two", makePvr(25, 12, 8, sameBlocks(6, 0, 0)),
         "Invalid PVR data: a side is not a power of two"},
        {"zero height", makePvr(25, 8, 0, sameBlocks(4, 0, 0)),
         "Invalid PVR data: image size 8 x 0 is empty or too large"},
        {"huge", makePvr(25, 0x80000000u, 0x80000000u, sameBlocks(4, 0, 0)),
         "Invalid PVR data: image size 2147483648 x 2147483648 is empty or too large"},
        {"no mark", Bytes(60, 0), "Invalid PVR data: no PVR mark"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeFailure([&] { decodePvr(c.block); }), c.error) << c.name;
}

/*
 * Tests two steps on RAW-decoded pictures: widening them to A8R8G8B8, and reducing an all-white
 * A8R8G8B8 picture to an A8 plane that keeps only its alpha. Each picture is built with makeRaw,
 * passed through decodeRaw, and read one pixel at a time with bgra.
 */
#include "engine/graphics/decode/sDecodedImage.h"

#include "engine/graphics/decode/decodeRaw.h"
#include "tests/engine/graphics/decode/decodeTestSupport.h"
#include "tests/engine/graphics/decode/imageFixtures.h"

#include <gtest/gtest.h>

using namespace Fixtures;

TEST(DecodedImage, SixteenBitRawWidenedToA8R8G8B8)
{
    struct Case
    {
        const char* name;
        Byte type;
        UInt word;
        std::array<int, 4> expected; // blue, green, red, alpha
    };
    // Channels widen by repeating their top bits. In R5G6B5, red 16 of 31 gives 16<<3 | 16>>2 =
    // 132, green 32 of 63 gives 32<<2 | 32>>4 = 130, and blue 1 gives 8. In 0x8F31 each nibble
    // doubles: 8 becomes 136, F becomes 255, 3 becomes 51 and 1 becomes 17.
    const Case cases[] = {
        {"R5G6B5 white", 1, 0xFFFF, {255, 255, 255, 255}},
        {"R5G6B5 red 16, green 32, blue 1", 1, 16u << 11 | 32u << 5 | 1u, {8, 130, 132, 255}},
        {"A4R4G4B4", 2, 0x8F31, {17, 51, 255, 136}},
        {"A1R5G5B5 opaque blue", 3, 0x801F, {255, 0, 0, 255}},
        {"A1R5G5B5 transparent", 3, 0x7FFF, {255, 255, 255, 0}},
    };
    for (const Case& c : cases)
    {
        // The 16-bit word is stored low byte first.
        const Bytes block = makeRaw(c.type, 1, 1, {Byte(c.word), Byte(c.word >> 8)});
        const sDecodedImage wide = toA8R8G8B8(decodeRaw(block));
        EXPECT_EQ(wide.format, ePixelFormat::A8R8G8B8);
        EXPECT_EQ(bgra(wide, 0, 0), c.expected) << c.name;
    }
    // A type 9 block of 2 × 1 pixels carries four bytes per pixel. Widening it leaves the bytes as
    // they are, so pixel 1 reads back its second group of four.
    const Bytes block = makeRaw(9, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    const sDecodedImage same = toA8R8G8B8(decodeRaw(block));
    EXPECT_EQ(bgra(same, 1, 0), (std::array<int, 4>{5, 6, 7, 8}));
}

TEST(DecodedImage, WhitePicturesKeepOnlyTheirAlpha)
{
    struct Case
    {
        const char* name;
        Bytes bgra; // two pixels
        bool alphaOnly;
    };
    // Every pixel must be pure white whatever its alpha. A black pixel with alpha 0 still stops
    // the reduction, and so does a single channel at 254.
    const Case cases[] = {
        {"white, alpha 0 and 200", {255, 255, 255, 0, 255, 255, 255, 200}, true},
        {"a transparent black pixel", {255, 255, 255, 200, 0, 0, 0, 0}, false},
        {"one channel below white", {255, 255, 254, 200, 255, 255, 255, 200}, false},
        {"the last pixel coloured", {255, 255, 255, 9, 255, 0, 255, 9}, false},
    };
    for (const Case& c : cases)
    {
        const sDecodedImage wide = toA8R8G8B8(decodeRaw(makeRaw(9, 2, 1, c.bgra)));
        const std::optional<sDecodedImage> alpha = toA8IfWhite(wide);
        ASSERT_EQ(alpha.has_value(), c.alphaOnly) << c.name;
        if (!alpha)
            continue;
        EXPECT_EQ(alpha->format, ePixelFormat::A8) << c.name;
        EXPECT_EQ(alpha->rowBytes(), 2u) << c.name;
        // The A8 row holds one byte per pixel, taken from each pixel's fourth byte.
        EXPECT_EQ(Bytes(alpha->row(0), alpha->row(0) + 2), (Bytes{c.bgra[3], c.bgra[7]})) << c.name;
        // Widened again it is the picture it came from.
        const sDecodedImage back = toA8R8G8B8(*alpha);
        EXPECT_EQ(Bytes(back.row(0), back.row(0) + 8), c.bgra) << c.name;
    }
    // Sixteen-bit pictures keep their own format.
    EXPECT_FALSE(toA8IfWhite(decodeRaw(makeRaw(2, 1, 1, {0xFF, 0xFF}))).has_value());
}

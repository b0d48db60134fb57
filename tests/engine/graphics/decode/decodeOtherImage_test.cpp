/*
 * Tests decodeOtherImage on a BMP, a TGA and a binary PGM written byte by byte, comparing each
 * pixel in blue, green, red, alpha order. It then feeds unknown, cut and oversized data and
 * expects an error that starts with "Invalid image data: ".
 */
#include "engine/graphics/decode/decodeOtherImage.h"

#include "tests/engine/graphics/decode/decodeTestSupport.h"
#include "tests/engine/graphics/decode/imageFixtures.h"

#include <gtest/gtest.h>

using namespace Fixtures;

namespace
{

// A 24-bit bottom-up BMP of 2 × 2 pixels: bottom row red, green; top row blue, white.
Bytes makeBmp(UInt width = 2, UInt height = 2, bool withPixels = true)
{
    // BMP rows are padded to 4 bytes: width 2 gives 6 bytes, padded to 8.
    const UInt stride = (width * 3 + 3) / 4 * 4;
    Bytes out = {'B', 'M'};
    // The file size is the 54-byte header plus the pixels; without pixels the header still claims
    // the full size.
    putU32(out, 54 + (withPixels ? stride * height : 0));
    putU32(out, 0);
    putU32(out, 54);
    putU32(out, 40);
    putU32(out, width);
    putU32(out, height);
    putU16(out, 1);
    putU16(out, 24);
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, 2835);
    putU32(out, 2835);
    putU32(out, 0);
    putU32(out, 0);
    if (withPixels)
        out.insert(out.end(), {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0});
    return out;
}

// An uncompressed 32-bit top-left TGA of 2 × 1 pixels.
Bytes makeTga()
{
    // Image type 2 is uncompressed true colour; the zero bytes are the ID length, colour map and
    // origin fields.
    Bytes out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    putU16(out, 2);
    putU16(out, 1);
    // 32 bits a pixel; descriptor 0x28 gives 8 alpha bits and a top-left origin.
    out.insert(out.end(), {32, 0x28});
    out.insert(out.end(), {10, 20, 30, 40, 50, 60, 70, 80}); // blue, green, red, alpha
    return out;
}

} // namespace

TEST(DecodeOtherImage, GeneralFormatsBecomeBgra)
{
    const sDecodedImage bmp = decodeOtherImage(makeBmp());
    ASSERT_EQ(bmp.width, 2u);
    ASSERT_EQ(bmp.height, 2u);
    // Row 0 is the top of the image, which is the last row stored in a bottom-up BMP, so it holds
    // blue and white.
    EXPECT_EQ(bgra(bmp, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(bgra(bmp, 1, 0), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(bgra(bmp, 0, 1), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(bgra(bmp, 1, 1), (std::array<int, 4>{0, 255, 0, 255}));

    const sDecodedImage tga = decodeOtherImage(makeTga());
    ASSERT_EQ(tga.width, 2u);
    EXPECT_EQ(bgra(tga, 0, 0), (std::array<int, 4>{10, 20, 30, 40}));
    EXPECT_EQ(bgra(tga, 1, 0), (std::array<int, 4>{50, 60, 70, 80}));

    const std::string pgm = "P5 3 1 255\n";
    Bytes grey(pgm.begin(), pgm.end());
    grey.insert(grey.end(), {0, 128, 255});
    const sDecodedImage pnm = decodeOtherImage(grey);
    EXPECT_EQ(bgra(pnm, 1, 0), (std::array<int, 4>{128, 128, 128, 255}));
}

TEST(DecodeOtherImage, UnknownCutAndForgedData)
{
    const std::string gif = "GIF89a";
    const std::string wideGrey = "P5  3 1 744\n\x80\xff"; // 16-bit samples, and fewer bytes than they need
    // The header contains a comment, and the width needs more than 32 bits.
    const std::string longNumber = "P5 #x\n 5555555555 1 255\n\x80";
    struct Case
    {
        const char* name;
        Bytes block;
    };
    const Case cases[] = {
        {"empty", {}},
        {"GIF (not read by the general loader)", Bytes(gif.begin(), gif.end())},
        {"text", Bytes(40, 'a')},
        {"16-bit PGM", Bytes(wideGrey.begin(), wideGrey.end())},
        {"PGM width of 10 digits", Bytes(longNumber.begin(), longNumber.end())},
        {"BMP header claiming 8000 × 8000", makeBmp(8000, 8000, false)},
        {"BMP too large", makeBmp(9000, 10, false)},
    };
    for (const Case& c : cases)
    {
        const String error = decodeFailure([&] { decodeOtherImage(c.block); });
        // Only the prefix is fixed; the rest of the text varies with the case.
        EXPECT_EQ(error.rfind("Invalid image data: ", 0), 0u) << c.name << ": " << error;
    }
}

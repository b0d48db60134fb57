/*
 * Tests the engine's own image decoders and the decodeImage dispatcher that chooses between them.
 * Fixtures build encoded blocks (makeRaw, makePng, makeJpeg, makePvr), decodeFailure returns the
 * message an input raises, and bgra reads one decoded pixel as blue, green, red, alpha. Each
 * decoder is checked for its pixel formats, for channel order in the output, and for refusing cut,
 * corrupt or oversized input with a message that begins with "Invalid" and the kind's name.
 * decodeImage must return nothing for kinds it does not own, and it must throw, with a trace
 * naming the decoder, for a damaged block of a kind it does own.
 */
#include "engine/graphics/decode/decodeImage.h"

#include "engine/graphics/decode/decodeJpeg.h"
#include "engine/graphics/decode/decodePng.h"
#include "engine/graphics/decode/decodeRaw.h"
#include "tests/engine/graphics/decode/decodeTestSupport.h"
#include "tests/engine/graphics/decode/imageFixtures.h"

#include <gtest/gtest.h>

using namespace Fixtures;

namespace
{

// Gives a repeatable byte ramp taken modulo 256, where the seed moves its start. With seed 1 it
// runs 11, 48, 85 and so on, so a shifted or swapped byte shows up.
Bytes pattern(std::size_t size, int seed = 1)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<Byte>(i * 37 + seed * 11);
    return bytes;
}

} // namespace

TEST(DecodeRaw, FormatsAndPixelsInPlace)
{
    struct Case
    {
        Byte type;
        UInt width, height;
        ePixelFormat format;
        UInt pixelBytes;
    };
    // Types 1, 2 and 3 choose the 16-bit formats, and types 0, 9 and 255 all decode as A8R8G8B8.
    const Case cases[] = {
        {1, 4, 2, ePixelFormat::R5G6B5, 2},   {2, 3, 5, ePixelFormat::A4R4G4B4, 2},
        {3, 1, 1, ePixelFormat::A1R5G5B5, 2}, {0, 2, 3, ePixelFormat::A8R8G8B8, 4},
        {9, 3, 1, ePixelFormat::A8R8G8B8, 4}, {255, 5, 7, ePixelFormat::A8R8G8B8, 4},
    };
    for (const Case& c : cases)
    {
        const Bytes pixels = pattern(c.width * c.height * c.pixelBytes);
        // The RAW header is 8 bytes, and the pixel rows follow it directly.
        Bytes block = makeRaw(c.type, c.width, c.height, pixels);
        block.push_back(0xEE); // trailing bytes are allowed and ignored
        const sDecodedImage image = decodeRaw(block);
        EXPECT_EQ(image.format, c.format) << int(c.type);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.pitch, c.width * c.pixelBytes);
        // No decode buffer: the rows are the block's own bytes after the header.
        EXPECT_EQ(image.pixels.data(), block.data() + 8);
        EXPECT_EQ(image.pixels.size(), pixels.size());
        EXPECT_FALSE(image.storage);
    }
}

TEST(DecodeRaw, BlocksShorterThanTheirHeaderPromises)
{
    struct Case
    {
        const char* name;
        Bytes block;
        const char* error;
    };
    // Cut to 7 bytes, one short of the 8-byte header.
    Bytes cutHeader = makeRaw(2, 3, 5, {});
    cutHeader.resize(7);
    // A 3 x 5 image at 2 bytes per pixel needs 30 bytes, so 29 is short. Type 9 needs 4 bytes per
    // pixel, which is 60 bytes, so 30 is short. A 9000 x 1 image is refused even with enough pixel
    // bytes, and 8192 x 4096 reports its size without any pixels, so the size check comes before
    // the length check.
    const Case cases[] = {
        {"header cut", cutHeader, "Invalid RAW data: the header is cut short"},
        {"pixels one byte short", makeRaw(2, 3, 5, pattern(29)), "Invalid RAW data: the pixels are cut short"},
        {"32-bit read as 16-bit size", makeRaw(9, 3, 5, pattern(30)), "Invalid RAW data: the pixels are cut short"},
        {"zero width", makeRaw(1, 0, 5, {}), "Invalid RAW data: image size 0 x 5 is empty or too large"},
        {"too wide", makeRaw(1, 9000, 1, pattern(18000)),
         "Invalid RAW data: image size 9000 x 1 is empty or too large"},
        {"too many pixels", makeRaw(1, 8192, 4096, {}),
         "Invalid RAW data: image size 8192 x 4096 is empty or too large"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeFailure([&] { decodeRaw(c.block); }), c.error) << c.name;
}

TEST(DecodePng, ColourTypesBecomeBgra)
{
    // 3 × 2 images; every expected pixel is blue, green, red, alpha.
    struct Case
    {
        const char* name;
        ePngPixels format;
        Bytes pixels;
        std::vector<std::array<int, 4>> expected;
        Bytes colourMap = {};
    };
    // This is the RGBA input with red and blue swapped into BGRA order.
    const std::vector<std::array<int, 4>> rgba = {{30, 20, 10, 255}, {0, 0, 255, 128},     {255, 255, 255, 0},
                                                  {3, 2, 1, 1},      {100, 150, 200, 250}, {0, 0, 0, 255}};
    // The palette case's pixels are indices into colourMap, whose entries are RGBA, so index 2 is
    // fully clear white.
    const Case cases[] = {
        {"RGBA",
         ePngPixels::rgba,
         {10, 20, 30, 255, 255, 0, 0, 128, 255, 255, 255, 0, 1, 2, 3, 1, 200, 150, 100, 250, 0, 0, 0, 255},
         rgba},
        {"RGB",
         ePngPixels::rgb,
         {10, 20, 30, 255, 0, 0, 255, 255, 255, 1, 2, 3, 200, 150, 100, 0, 0, 0},
         {{30, 20, 10, 255},
          {0, 0, 255, 255},
          {255, 255, 255, 255},
          {3, 2, 1, 255},
          {100, 150, 200, 255},
          {0, 0, 0, 255}}},
        {"grey",
         ePngPixels::gray,
         {0, 17, 255, 128, 1, 254},
         {{0, 0, 0, 255},
          {17, 17, 17, 255},
          {255, 255, 255, 255},
          {128, 128, 128, 255},
          {1, 1, 1, 255},
          {254, 254, 254, 255}}},
        {"grey and alpha",
         ePngPixels::grayAlpha,
         {0, 255, 17, 0, 255, 128, 128, 255, 1, 1, 254, 254},
         {{0, 0, 0, 255},
          {17, 17, 17, 0},
          {255, 255, 255, 128},
          {128, 128, 128, 255},
          {1, 1, 1, 1},
          {254, 254, 254, 254}}},
        {"palette with transparency",
         ePngPixels::rgbaPalette,
         {0, 1, 2, 2, 1, 0},
         {{30, 20, 10, 255},
          {0, 0, 255, 128},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {0, 0, 255, 128},
          {30, 20, 10, 255}},
         {10, 20, 30, 255, 255, 0, 0, 128, 255, 255, 255, 0}},
    };
    for (const Case& c : cases)
    {
        const sDecodedImage image = decodePng(makePng(c.pixels, 3, 2, c.format, c.colourMap));
        ASSERT_EQ(image.format, ePixelFormat::A8R8G8B8) << c.name;
        ASSERT_EQ(image.width, 3u);
        ASSERT_EQ(image.height, 2u);
        // The pitch is 3 pixels times 4 bytes, with no row padding.
        EXPECT_EQ(image.pitch, 12u);
        for (UInt i = 0; i < 6; ++i)
            EXPECT_EQ(bgra(image, i % 3, i / 3), c.expected[i]) << c.name << " pixel " << i;
    }
}

TEST(DecodePng, OddSizeKeepsRowsInPlace)
{
    // 100 x 60 is not a power of two. Blue holds x ^ y, so a pixel read from the wrong row or
    // column gives a different value.
    const UInt width = 100, height = 60;
    Bytes pixels(width * height * 4);
    for (UInt y = 0; y < height; ++y)
        for (UInt x = 0; x < width; ++x)
        {
            Byte* p = &pixels[(y * width + x) * 4];
            p[0] = static_cast<Byte>(x), p[1] = static_cast<Byte>(y), p[2] = static_cast<Byte>(x ^ y), p[3] = 200;
        }
    const sDecodedImage image = decodePng(makePng(pixels, width, height, ePngPixels::rgba));
    for (UInt y = 0; y < height; y += 7)
        for (UInt x = 0; x < width; x += 3)
            EXPECT_EQ(bgra(image, x, y), (std::array<int, 4>{int(x ^ y), int(y), int(x), 200}));
}

TEST(DecodePng, CorruptAndOversizedFiles)
{
    const Bytes good = makePng(pattern(16 * 16 * 4), 16, 16, ePngPixels::rgba);
    // The IHDR chunk: length at 8, type at 12, width at 16, height at 20, CRC at 29.
    auto withSize = [&](UInt width, UInt height) {
        Bytes bytes = good;
        for (int i = 0; i < 4; ++i)
        {
            bytes[16 + i] = static_cast<Byte>(width >> (24 - 8 * i));
            bytes[20 + i] = static_cast<Byte>(height >> (24 - 8 * i));
        }
        const UInt crc = static_cast<UInt>(crc32(0, &bytes[12], 17));
        for (int i = 0; i < 4; ++i)
            bytes[29 + i] = static_cast<Byte>(crc >> (24 - 8 * i));
        return bytes;
    };
    Bytes badCrc = good;
    // Flips a bit in the width, so the stored CRC no longer matches.
    badCrc[17] ^= 1;
    struct Case
    {
        const char* name;
        Bytes block;
    };
    // A 16 x 4000 image has a valid header but far more rows than its compressed data holds.
    const Case cases[] = {
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"cut in the header", Bytes(good.begin(), good.begin() + 20)},
        {"cut in the pixel data", Bytes(good.begin(), good.end() - 30)},
        {"header CRC wrong", badCrc},
        {"more rows than data", withSize(16, 4000)},
        {"too large", withSize(9000, 9000)},
    };
    for (const Case& c : cases)
    {
        const String error = decodeFailure([&] { decodePng(c.block); });
        // Only the prefix is checked here, and the exact wording is checked only for the oversized
        // case below.
        EXPECT_EQ(error.rfind("Invalid PNG data: ", 0), 0u) << c.name << ": " << error;
    }
    EXPECT_EQ(decodeFailure([&] { decodePng(withSize(9000, 9000)); }),
              "Invalid PNG data: image size 9000 x 9000 is empty or too large");
}

TEST(DecodeJpeg, ColourAndGreyImages)
{
    // Pure red gives texels 00 00 FF FF.
    const UInt side = 16;
    Bytes red;
    for (UInt i = 0; i < side * side; ++i)
        red.insert(red.end(), {255, 0, 0});
    // At quality 100, pure red must come back as blue 0, green 0, red 255 within 1.
    const sDecodedImage redImage = decodeJpeg(makeJpeg(red, side, side, 3, 100));
    for (UInt y = 0; y < side; ++y)
        for (UInt x = 0; x < side; ++x)
            ASSERT_TRUE(near(bgra(redImage, x, y), {0, 0, 255, 255}, 1)) << x << "," << y;

    // Odd sizes, progressive, greyscale: smooth content survives within JPEG's loss.
    struct Case
    {
        const char* name;
        UInt width, height;
        int components;
        bool progressive;
    };
    const Case cases[] = {
        {"odd colour", 13, 7, 3, false},
        {"progressive colour", 21, 9, 3, true},
        {"grey", 5, 11, 1, false},
        {"one pixel", 1, 1, 3, false},
    };
    for (const Case& c : cases)
    {
        Bytes pixels;
        for (UInt y = 0; y < c.height; ++y)
            for (UInt x = 0; x < c.width; ++x)
                for (int k = 0; k < c.components; ++k)
                    pixels.push_back(static_cast<Byte>(40 + 4 * x + 3 * y + 20 * k));
        const sDecodedImage image = decodeJpeg(makeJpeg(pixels, c.width, c.height, c.components, 100, c.progressive));
        ASSERT_EQ(image.width, c.width) << c.name;
        ASSERT_EQ(image.height, c.height) << c.name;
        for (UInt y = 0; y < c.height; ++y)
            for (UInt x = 0; x < c.width; ++x)
            {
                const Byte* p = &pixels[(y * c.width + x) * c.components];
                // Grey is copied into all three colour channels, and colour input is RGB, reversed
                // into BGR.
                const std::array<int, 4> expected = c.components == 1 ? std::array<int, 4>{p[0], p[0], p[0], 255}
                                                                      : std::array<int, 4>{p[2], p[1], p[0], 255};
                EXPECT_TRUE(near(bgra(image, x, y), expected, 6)) << c.name << " " << x << "," << y;
            }
    }
}

TEST(DecodeJpeg, CorruptTruncatedAndUnsupportedStreams)
{
    // A value step of 7 per byte gives busy content, so that the scan is long enough to be cut in
    // the middle.
    Bytes pixels(24 * 24 * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<Byte>(i * 7);
    const Bytes good = makeJpeg(pixels, 24, 24, 3);
    Bytes cmykPixels(8 * 8 * 4, 100);
    Bytes noEnd = good;
    // Drops the last two bytes, which are the end-of-image marker.
    noEnd.resize(noEnd.size() - 2); // the end-of-image marker missing
    Bytes garbled = good;
    // Forty 0xFF bytes in the middle of the entropy-coded scan.
    for (std::size_t i = good.size() / 2; i < good.size() / 2 + 40; ++i)
        garbled[i] = 0xFF;
    struct Case
    {
        const char* name;
        Bytes block;
    };
    const Case cases[] = {
        {"signature only", {0xFF, 0xD8}},
        {"cut in the header", Bytes(good.begin(), good.begin() + 60)},
        {"cut in the scan", Bytes(good.begin(), good.begin() + good.size() / 2)},
        {"no end marker", noEnd},
        {"garbled scan", garbled},
        {"CMYK", makeJpeg(cmykPixels, 8, 8, 4)},
    };
    for (const Case& c : cases)
    {
        const String error = decodeFailure([&] { decodeJpeg(c.block); });
        EXPECT_EQ(error.rfind("Invalid JPEG data: ", 0), 0u) << c.name << ": " << error;
    }
}

TEST(DecodeImage, ChoosesTheDecoderByTheFirstBytes)
{
    const Bytes raw = makeRaw(2, 3, 5, pattern(30));
    const Bytes png = makePng(pattern(2 * 2 * 4), 2, 2, ePngPixels::rgba);
    const Bytes jpeg = makeJpeg(pattern(8 * 8 * 3), 8, 8, 3);
    // A PVR block of a type this decoder set does not take.
    Bytes pvrOtherType = makePvr(12, 8, 8, sameBlocks(4, 0, 0));

    auto rawImage = decodeImage(raw);
    ASSERT_TRUE(rawImage);
    EXPECT_EQ(rawImage->format, ePixelFormat::A4R4G4B4);
    auto pngImage = decodeImage(png);
    ASSERT_TRUE(pngImage);
    EXPECT_EQ(pngImage->width, 2u);
    auto jpegImage = decodeImage(jpeg);
    ASSERT_TRUE(jpegImage);
    EXPECT_EQ(jpegImage->width, 8u);

    // Not one of the engine's kinds: left to the general loader.
    EXPECT_FALSE(decodeImage(pvrOtherType));
    EXPECT_FALSE(decodeImage(Bytes{'B', 'M', 0, 0, 0, 0}));
    EXPECT_FALSE(decodeImage(Bytes{}));
    // One of them but damaged: an error, with the trace naming the decoder.
    try
    {
        // The first bytes mark it as RAW, so decodeRaw is chosen and throws because the block is
        // shorter than the 8-byte header.
        decodeImage(Bytes{'R', 'A', 'W', 1, 4});
        FAIL() << "no error";
    }
    catch (const Engine::cTrace& trace)
    {
        // The trace lists the message first, then each function it passed through, innermost
        // first.
        EXPECT_EQ(trace, "Invalid RAW data: the header is cut short\n"
                         "sDecodedImage decodeRaw(std::span<const Byte> data)\n"
                         "std::optional<sDecodedImage> decodeImage(std::span<const Byte> data)");
    }
}

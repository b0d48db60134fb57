/*
 * Tests the path from a bottom-up bitmap to a JPEG file. expandRgb555 widens 5-bit channels,
 * bitmapRowsToRgb turns 16-, 24- and 32-bit rows into top-down RGB rows, and writeJpeg writes a
 * file that decodeJpeg reads back. encodeJpeg is tested on its own for its three input layouts and
 * its argument checks. Three builders describe one 3 × 2 picture, so every bit count is held
 * against the single expectedRgb table.
 */
#include "engine/graphics/decode/writeJpeg.h"

#include "engine/graphics/decode/decodeJpeg.h"
#include "engine/graphics/decode/encodeJpeg.h"
#include "tests/engine/graphics/decode/decodeTestSupport.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Fixtures;

namespace
{

// A 3 × 2 bitmap, bottom-up: the bottom row holds red, green, blue; the top row white, black, grey.
struct sBitmap
{
    sBitmapHeader header;
    std::vector<Byte> bits;
};

// Top-down RGB rows the bitmaps above stand for.
const std::vector<std::array<int, 3>> expectedRgb = {{255, 255, 255}, {0, 0, 0},   {128, 128, 128},
                                                     {255, 0, 0},     {0, 255, 0}, {0, 0, 255}};

// The first stored row is the bottom one. Bytes 0, 0, 255 read as blue, green, red give red. The
// 0xEE bytes pad each row to 12 and must never reach the output.
sBitmap bitmap24()
{
    // Rows of 9 bytes padded to 12; pixels blue, green, red.
    return {{3, 2, 24}, {0,   0,   255, 0, 255, 0, 255, 0,   0,   0xEE, 0xEE, 0xEE,
                         255, 255, 255, 0, 0,   0, 128, 128, 128, 0xEE, 0xEE, 0xEE}};
}

// No padding is needed because 3 × 4 bytes is already 12. The fourth byte of each pixel, 9, is
// dropped.
sBitmap bitmap32()
{
    return {{3, 2, 32}, {0, 0, 255, 9, 0, 255, 0, 9, 255, 0, 0, 9, 255, 255, 255, 9, 0, 0, 0, 9, 128, 128, 128, 9}};
}

sBitmap bitmap16()
{
    // X1R5G5B5 words, rows padded to an even number of pixels; grey 15 widens to 128.
    auto word = [](UInt r, UInt g, UInt b) { return r << 10 | g << 5 | b; };
    std::vector<Byte> bits;
    // The zero word after each row's three pixels pads it to four pixels, which is 8 bytes.
    for (UInt w : {word(31, 0, 0), word(0, 31, 0), word(0, 0, 31), 0u, word(31, 31, 31), 0u, word(15, 15, 15), 0u})
        bits.insert(bits.end(), {Byte(w), Byte(w >> 8)});
    return {{3, 2, 16}, bits};
}

} // namespace

TEST(WriteJpeg, ExpandRgb555)
{
    // The table fixes five points of the 5-bit to 8-bit mapping, including both ends, 0 and 31.
    const std::pair<UInt, int> cases[] = {{0, 0}, {1, 16}, {15, 128}, {30, 248}, {31, 255}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(expandRgb555(value), expected) << value;
}

TEST(WriteJpeg, BitmapRowsToRgb)
{
    for (const sBitmap& bitmap : {bitmap16(), bitmap24(), bitmap32()})
    {
        // The output is filled with 0xAA so that any byte left unwritten would show. rows[0] is
        // the top row, so it must receive white, black and grey.
        std::vector<Byte> rgb(18, 0xAA);
        Byte* rows[2] = {rgb.data(), rgb.data() + 9};
        // The error is set beforehand so the test can see a successful call clear it.
        WString error = u"old";
        ASSERT_TRUE(bitmapRowsToRgb(&error, bitmap.bits.data(), &bitmap.header, 9, rows)) << bitmap.header.bitCount;
        EXPECT_EQ(error, u"");
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ((std::array<int, 3>{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}), expectedRgb[i])
                << bitmap.header.bitCount << " pixel " << i;
    }

    const sBitmap good = bitmap24();
    std::vector<Byte> rgb(18);
    Byte* rows[2] = {rgb.data(), rgb.data() + 9};
    struct Case
    {
        const char* name;
        sBitmapHeader header;
        Int bytesPerRow;
        const char16_t* error;
    };
    // Bit counts other than 16, 24 and 32 fail with the bit-count message. An output row shorter
    // than 3 × 3 = 9 bytes, or a height of 0, fails as invalid input.
    const Case cases[] = {
        {"8-bit needs a palette", {3, 2, 8}, 9, u"Invalid bitmap bit count"},
        {"1-bit", {3, 2, 1}, 9, u"Invalid bitmap bit count"},
        {"4-bit", {3, 2, 4}, 9, u"Invalid bitmap bit count"},
        {"12-bit", {3, 2, 12}, 9, u"Invalid bitmap bit count"},
        {"no output row", {3, 2, 24}, 0, u"Invalid input data"},
        {"output rows too short", {3, 2, 24}, 8, u"Invalid input data"},
        {"no height", {3, 0, 24}, 9, u"Invalid input data"},
    };
    for (const Case& c : cases)
    {
        WString error;
        EXPECT_FALSE(bitmapRowsToRgb(&error, good.bits.data(), &c.header, c.bytesPerRow, rows)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    WString error;
    // With a null error pointer the call only returns false. A null header reports invalid input
    // through the error string.
    EXPECT_FALSE(bitmapRowsToRgb(nullptr, good.bits.data(), &good.header, 9, rows));
    EXPECT_FALSE(bitmapRowsToRgb(&error, good.bits.data(), nullptr, 9, rows));
    EXPECT_EQ(error, u"Invalid input data");
}

TEST(WriteJpeg, WritesAFileThatReadsBack)
{
    // The world starts with empty data, and the file is written under its appData folder.
    cTestWorld world(cTestWorld::emptyData);
    const sBitmap bitmap = bitmap24();
    const WString name = (world.appData / "shot.jpg").u16string();
    WString error = u"old";
    ASSERT_TRUE(writeJpeg(name, bitmap.bits.data(), &bitmap.header, &error));
    EXPECT_EQ(error, u"");

    std::ifstream file(world.appData / "shot.jpg", std::ios::binary);
    const std::vector<Byte> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const sDecodedImage image = decodeJpeg(bytes);
    ASSERT_EQ(image.width, 3u);
    ASSERT_EQ(image.height, 2u);
    // Quality 80 with 2 × 2 colour subsampling blurs these hard colour edges, so only the brightness is checked.
    const auto bright = [](const std::array<int, 4>& p) { return p[0] + p[1] + p[2]; };
    // Pixel (0, 0) is the top-left white one and pixel (1, 0) the black one. Summed brightness
    // separates them despite the blur.
    EXPECT_GT(bright(bgra(image, 0, 0)), 600);
    EXPECT_LT(bright(bgra(image, 1, 0)), 300);
}

TEST(WriteJpeg, Failures)
{
    cTestWorld world(cTestWorld::emptyData);
    const sBitmap bitmap = bitmap24();
    // The folder is never created, so opening the file fails and the error names the full path.
    const WString missingFolder = (world.appData / "no such folder" / "shot.jpg").u16string();
    WString error;
    EXPECT_FALSE(writeJpeg(missingFolder, bitmap.bits.data(), &bitmap.header, &error));
    EXPECT_EQ(error, u"Cannot open " + missingFolder);

    // An empty file name is rejected as invalid input before anything is opened.
    EXPECT_FALSE(writeJpeg(u"", bitmap.bits.data(), &bitmap.header, &error));
    EXPECT_EQ(error, u"Invalid input data");
    error = u"untouched";
    EXPECT_FALSE(writeJpeg(u"x.jpg", bitmap.bits.data(), &bitmap.header, nullptr));
    EXPECT_FALSE(writeJpeg(u"x.jpg", bitmap.bits.data(), nullptr, &error));
    EXPECT_EQ(error, u"Invalid input data");

    // A bit count that cannot be converted leaves no file behind.
    const sBitmapHeader eightBit{3, 2, 8};
    const std::filesystem::path path = world.appData / "palette.jpg";
    // The bit count is checked before the file is opened, so a failure here leaves nothing on
    // disk.
    EXPECT_FALSE(writeJpeg(path.u16string(), bitmap.bits.data(), &eightBit, &error));
    EXPECT_EQ(error, u"Invalid bitmap bit count");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(EncodeJpeg, InputLayoutsAndInvalidArguments)
{
    // The same picture as RGB, RGBA and BGRA rows (with padding in the pitch) encodes to the same file.
    const UInt width = 7, height = 5;
    // Seven pixels take 28 bytes of each 32-byte pitch, so both four-byte layouts carry padding.
    // Their alpha bytes, 7 and 9, differ, which shows alpha does not affect the output.
    std::vector<Byte> rgb, rgba(height * 32, 0), bgra(height * 32, 0);
    for (UInt y = 0; y < height; ++y)
        for (UInt x = 0; x < width; ++x)
        {
            const Byte r = Byte(20 * x), g = Byte(40 * y), b = Byte(200 - 10 * x);
            rgb.insert(rgb.end(), {r, g, b});
            Byte* p = &rgba[y * 32 + 4 * x];
            p[0] = r, p[1] = g, p[2] = b, p[3] = 7;
            Byte* q = &bgra[y * 32 + 4 * x];
            q[0] = b, q[1] = g, q[2] = r, q[3] = 9;
        }
    std::vector<Byte> fromRgb, fromRgba, fromBgra;
    String failure;
    ASSERT_TRUE(encodeJpeg(rgb, width, height, width * 3, eJpegInput::Rgb, 80, fromRgb, failure)) << failure;
    ASSERT_TRUE(encodeJpeg(rgba, width, height, 32, eJpegInput::Rgba, 80, fromRgba, failure)) << failure;
    ASSERT_TRUE(encodeJpeg(bgra, width, height, 32, eJpegInput::Bgra, 80, fromBgra, failure)) << failure;
    // Identical bytes mean each layout reaches the encoder as the same RGB samples.
    EXPECT_EQ(fromRgb, fromRgba);
    EXPECT_EQ(fromRgb, fromBgra);
    EXPECT_EQ(decodeJpeg(fromRgb).width, width);

    // A bigger image than one output step of the writer.
    std::vector<Byte> noise(500 * 500 * 3);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<Byte>((i * 2654435761u) >> 13);
    std::vector<Byte> big;
    ASSERT_TRUE(encodeJpeg(noise, 500, 500, 1500, eJpegInput::Rgb, 80, big, failure)) << failure;
    EXPECT_GT(big.size(), 64u * 1024);
    EXPECT_EQ(decodeJpeg(big).height, 500u);

    struct Case
    {
        const char* name;
        UInt width, height;
        std::size_t pitch;
        Int quality;
        const char* failure;
    };
    // A pitch of 21 is exactly 7 × 3. A pitch of 20 is too short, and a height of 6 needs 6 × 21 =
    // 126 bytes where rgb holds only 105.
    const Case cases[] = {
        {"no width", 0, 5, 21, 80, "Invalid image size"},    {"too tall", 7, 70000, 21, 80, "Invalid image size"},
        {"pitch short", 7, 5, 20, 80, "Invalid pixel rows"}, {"rows missing", 7, 6, 21, 80, "Invalid pixel rows"},
        {"quality 0", 7, 5, 21, 0, "Invalid quality"},
    };
    for (const Case& c : cases)
    {
        // The output starts non-empty to prove that a failure empties it.
        std::vector<Byte> out = {1};
        EXPECT_FALSE(encodeJpeg(rgb, c.width, c.height, c.pitch, eJpegInput::Rgb, c.quality, out, failure)) << c.name;
        EXPECT_EQ(failure, c.failure) << c.name;
        EXPECT_TRUE(out.empty());
    }
}

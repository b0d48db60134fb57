/*
 * Checks DecodeImage, which turns TGA, PNG and JNG bytes read from a stream into a CImageRecord of
 * RGBA pixels. Tga builds each test file from header fields. Decode runs it through a memory
 * stream, and At reads one pixel back by (x, y), with y = 0 as the top row. Accepted files are
 * checked for size and pixels. Refused files must return false and leave the record empty. A
 * stream that reads short must throw a graphics exception rather than return false.
 */
#include "engine/particles/NovaImage.h"

#include "engine/particles/CMemoryStream.h"
#include "engine/particles/CNovaGraphicsException.h"
#include "tests/engine/graphics/decode/imageFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace NovaParticles;
using Fixtures::Bytes;

namespace
{

using Pixel = std::array<unsigned char, 4>;

// A TGA header and whatever follows it.
Bytes Tga(int type, int depth, int width, int height, int descriptor, const Bytes& rest, int mapType = 0,
          int mapLength = 0, int mapEntry = 0, int idLength = 0)
{
    // The 18-byte TGA header in field order: ID length, colour map type, image type, then a zero
    // first-entry index of the colour map.
    Bytes out = {static_cast<Byte>(idLength), static_cast<Byte>(mapType), static_cast<Byte>(type), 0, 0};
    Fixtures::putU16(out, static_cast<UInt>(mapLength));
    out.push_back(static_cast<Byte>(mapEntry));
    // The x and y origins are both zero.
    Fixtures::putU16(out, 0);
    Fixtures::putU16(out, 0);
    Fixtures::putU16(out, static_cast<UInt>(width));
    Fixtures::putU16(out, static_cast<UInt>(height));
    out.push_back(static_cast<Byte>(depth));
    // In the descriptor, 0x20 marks rows stored top-down and 0x10 marks pixels stored right to
    // left, so 0x30 sets both.
    out.push_back(static_cast<Byte>(descriptor));
    // The image ID, the colour map and the pixel data follow the header in that order, as given by
    // the caller.
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

bool Decode(const Bytes& bytes, CImageRecord& image)
{
    // The size is narrowed to int for the stream. The helper returns DecodeImage's result
    // unchanged.
    CMemoryStream stream(bytes.data(), static_cast<int>(bytes.size()));
    return DecodeImage(stream, image);
}

Pixel At(const CImageRecord& image, int x, int y)
{
    // Pixels are row-major at 4 bytes each, and the index is widened before multiplying. For (1,
    // 1) in a 2-wide image the offset is (1 × 2 + 1) × 4 = 12.
    const unsigned char* p = image.pixels.get() + (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// A stream that gives fewer bytes than its size says.
class CShortStream : public CMemoryStream
{
public:
    using CMemoryStream::CMemoryStream;
    // Every read asks for one byte fewer than the caller wants, so the decoder's first read
    // already comes back short.
    int Read(void* buffer, int count) override { return CMemoryStream::Read(buffer, count - 1); }
};

} // namespace

TEST(NovaImage, TgaFiles)
{
    // Four 24-bit pixels stored blue, green, red: 1, 2, 3, 4 in the red channel.
    const Bytes four = {0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4};
    struct SCase
    {
        const char* name;
        Bytes bytes;
        int width, height;
        // Each entry is an (x, y) position with the RGBA expected there.
        std::vector<std::pair<std::array<int, 2>, Pixel>> pixels;
    };
    // In the RLE data, 0x82 has the high bit set, so it is a run of 2 + 1 = 3 copies of one BGR
    // pixel, and 0x01 is a raw packet of 2 pixels. 16-bit 0x7FFF gives 31 in each 5-bit channel,
    // scaled to 248. In the skip case, 2 ID bytes and 2 × 3 map bytes are passed over before the
    // BGR pixel 3, 2, 1.
    const SCase cases[] = {
        {"bottom-up, left to right: the first stored pixel is bottom left",
         Tga(2, 24, 2, 2, 0, four),
         2,
         2,
         {{{0, 1}, {1, 0, 0, 255}}, {{1, 1}, {2, 0, 0, 255}}, {{0, 0}, {3, 0, 0, 255}}, {{1, 0}, {4, 0, 0, 255}}}},
        {"top-down, right to left: the first stored pixel is top right",
         Tga(2, 24, 2, 2, 0x30, four),
         2,
         2,
         {{{1, 0}, {1, 0, 0, 255}}, {{0, 0}, {2, 0, 0, 255}}, {{1, 1}, {3, 0, 0, 255}}, {{0, 1}, {4, 0, 0, 255}}}},
        {"a run packet of three, then a raw packet of two",
         Tga(10, 24, 5, 1, 0x20, {0x82, 9, 8, 7, 0x01, 1, 1, 1, 2, 2, 2}),
         5,
         1,
         {{{0, 0}, {7, 8, 9, 255}}, {{2, 0}, {7, 8, 9, 255}}, {{3, 0}, {1, 1, 1, 255}}, {{4, 0}, {2, 2, 2, 255}}}},
        {"a run that goes on into the next row",
         Tga(10, 24, 2, 2, 0x20, {0x82, 5, 5, 5, 0x00, 6, 6, 6}),
         2,
         2,
         {{{1, 0}, {5, 5, 5, 255}}, {{0, 1}, {5, 5, 5, 255}}, {{1, 1}, {6, 6, 6, 255}}}},
        {"16-bit 0x7FFF", Tga(2, 16, 1, 1, 0, {0xFF, 0x7F}), 1, 1, {{{0, 0}, {248, 248, 248, 255}}}},
        {"32-bit keeps its alpha", Tga(2, 32, 1, 1, 0, {1, 2, 3, 4}), 1, 1, {{{0, 0}, {3, 2, 1, 4}}}},
        {"grey 0x80", Tga(3, 8, 1, 1, 0, {0x80}), 1, 1, {{{0, 0}, {128, 128, 128, 255}}}},
        {"a 24-bit palette; an index past it is transparent black",
         Tga(1, 8, 2, 1, 0x20, {0x10, 0x20, 0x30, 0, 5}, 1, 1, 24),
         2,
         1,
         {{{0, 0}, {0x30, 0x20, 0x10, 255}}, {{1, 0}, {0, 0, 0, 0}}}},
        {"a 16-bit palette", Tga(1, 8, 1, 1, 0, {0xFF, 0x7F, 0}, 1, 1, 16), 1, 1, {{{0, 0}, {248, 248, 248, 255}}}},
        {"an image ID and a colour map beside direct colour are skipped",
         Tga(2, 24, 1, 1, 0, {'i', 'd', 0xAA, 0xAA, 0xAA, 0xBB, 0xBB, 0xBB, 3, 2, 1}, 1, 2, 24, 2),
         1,
         1,
         {{{0, 0}, {1, 2, 3, 255}}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CImageRecord image;
        // ASSERT ends the whole test at the first case that fails to decode, before At reads from
        // an empty record.
        ASSERT_TRUE(Decode(c.bytes, image));
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        for (const auto& [where, pixel] : c.pixels)
            EXPECT_EQ(At(image, where[0], where[1]), pixel) << where[0] << "," << where[1];
    }
}

TEST(NovaImage, RefusedTgaFiles)
{
    // There are 257 map entries of 3 bytes plus one index byte, so only the entry count breaks the
    // limit.
    Bytes hugePalette = Tga(1, 8, 1, 1, 0, Bytes(257 * 3 + 1, 0), 1, 257, 24);
    struct SCase
    {
        const char* name;
        Bytes bytes;
    };
    const SCase cases[] = {
        {"depth 12 is not TGA (nor anything else)", Tga(2, 12, 1, 1, 0, {1, 2})},
        {"width 0 is not TGA", Tga(2, 24, 0, 1, 0, {1, 2, 3})},
        {"pixels cut short", Tga(2, 24, 2, 2, 0, {0, 0, 1, 0, 0, 2, 0, 0})},
        {"a run cut short", Tga(10, 24, 4, 1, 0, {0x81, 1, 2, 3})},
        {"more than 256 palette entries", hugePalette},
        {"a palette entry of 8 bits", Tga(1, 8, 1, 1, 0, {1, 0}, 1, 1, 8)},
        {"larger than 8192 a side", Tga(2, 8, 8193, 1, 0, Bytes(8193, 0))},
        {"neither TGA, PNG nor JNG", Bytes{'G', 'I', 'F', '8', '9', 'a'}},
        {"a damaged PNG", Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CImageRecord image;
        // The width is set beforehand, so the check below proves a refused file resets the record.
        image.width = 9;
        EXPECT_FALSE(Decode(c.bytes, image));
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
        EXPECT_EQ(image.pixels, nullptr);
    }
    // The same bytes are judged over the palette limit straight from the raw buffer, without
    // decoding.
    EXPECT_TRUE(HasOversizedTgaPalette(hugePalette.data(), static_cast<int>(hugePalette.size())));
}

TEST(NovaImage, PngAndJngBecomeRgbaPixels)
{
    const Bytes rgba = {10, 20, 30, 40, 50, 60, 70, 80};
    CImageRecord png;
    ASSERT_TRUE(Decode(Fixtures::makePng(rgba, 2, 1, ePngPixels::rgba), png));
    EXPECT_EQ(png.width, 2);
    EXPECT_EQ(At(png, 0, 0), (Pixel{10, 20, 30, 40}));
    EXPECT_EQ(At(png, 1, 0), (Pixel{50, 60, 70, 80}));

    Fixtures::sJngParts parts;
    parts.width = 4;
    parts.height = 4;
    // The JPEG is 4 × 4, with three channels all set to 200.
    parts.jpeg = Fixtures::makeJpeg(Bytes(4 * 4 * 3, 200), 4, 4, 3, 95);
    CImageRecord jng;
    ASSERT_TRUE(Decode(Fixtures::makeJng(parts), jng));
    EXPECT_EQ(jng.width, 4);
    EXPECT_EQ(jng.height, 4);
    // JPEG is lossy, so the grey is allowed to drift by 3. The JNG gets no alpha part, so every
    // pixel comes out opaque.
    EXPECT_NEAR(At(jng, 2, 2)[0], 200, 3);
    EXPECT_EQ(At(jng, 2, 2)[3], 255);
}

TEST(NovaImage, AShortStreamIsAGraphicsError)
{
    const Bytes bytes = Tga(3, 8, 1, 1, 0, {0x80});
    CShortStream stream(bytes.data(), static_cast<int>(bytes.size()));
    CImageRecord image;
    try
    {
        // The short read must surface as this exception, not as a false return.
        DecodeImage(stream, image);
        FAIL() << "the short read passed";
    }
    catch (const NovaGraphics::CNovaGraphicsException& error)
    {
        EXPECT_STREQ(error.GetMessage(), "Error to read nova image file");
        EXPECT_EQ(error.GetCode(), -1);
    }
}

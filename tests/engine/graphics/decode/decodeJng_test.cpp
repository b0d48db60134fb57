/*
 * Tests decodeJng on JNG files built in memory by the fixtures, where makeJng wraps a libjpeg
 * colour stream and optional deflated or JPEG alpha in CRC-checked chunks. Each test starts from
 * the 5 × 3 image of colourParts and changes one part. Decoded pixels are read back as blue,
 * green, red, alpha. Failures are checked against the first line of the thrown error text.
 */
#include "engine/graphics/decode/decodeJng.h"

#include "tests/engine/graphics/decode/decodeTestSupport.h"
#include "tests/engine/graphics/decode/imageFixtures.h"

#include <gtest/gtest.h>

using namespace Fixtures;

namespace
{

// At 1, 2 or 4 bits a sample, a row of 5 takes 5, 10 or 20 bits, so packed alpha rows end in
// padding bits.
constexpr UInt width = 5, height = 3;

// A smooth colour image and its JPEG stream.
Bytes colourPixels()
{
    Bytes pixels;
    for (UInt y = 0; y < height; ++y)
        for (UInt x = 0; x < width; ++x)
            pixels.insert(pixels.end(), {Byte(60 + 10 * x), Byte(80 + 5 * y), Byte(120)});
    return pixels;
}

sJngParts colourParts()
{
    sJngParts parts;
    parts.width = width;
    parts.height = height;
    // Quality 100 keeps the JPEG loss small enough for the tolerance of 6 used below.
    parts.jpeg = makeJpeg(colourPixels(), width, height, 3, 100);
    return parts;
}

// Samples 0 .. 2^depth − 1 spread over the pixels.
Bytes alphaSamples(int depth)
{
    Bytes samples;
    // At depth 16 the samples stay 8-bit, because makeDeflatedAlpha stores each one as the high
    // byte of the 16-bit value.
    const UInt top = depth == 16 ? 255 : (1u << depth) - 1;
    for (UInt i = 0; i < width * height; ++i)
        samples.push_back(static_cast<Byte>((i * 7) % (top + 1)));
    return samples;
}

} // namespace

// The default colour type 10 has no alpha, so every pixel must come out with alpha 255.
TEST(DecodeJng, ColourWithoutAlphaIsOpaque)
{
    const Bytes pixels = colourPixels();
    const sDecodedImage image = decodeJng(makeJng(colourParts()));
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    EXPECT_EQ(image.format, ePixelFormat::A8R8G8B8);
    for (UInt y = 0; y < height; ++y)
        for (UInt x = 0; x < width; ++x)
        {
            const Byte* p = &pixels[(y * width + x) * 3];
            // The source is red, green, blue and the result is blue, green, red, alpha, hence p[2]
            // first; 6 absorbs JPEG rounding.
            EXPECT_TRUE(near(bgra(image, x, y), {p[2], p[1], p[0], 255}, 6)) << x << "," << y;
        }
}

TEST(DecodeJng, DeflatedAlphaOfEveryDepthAndFilter)
{
    struct Case
    {
        int depth;
        Byte colourType;
    };
    // Depth 4 goes with colour type 12, which is grey plus alpha, so its colour stream is swapped
    // for a one-component grey JPEG.
    const Case cases[] = {{1, 14}, {2, 14}, {4, 12}, {8, 14}, {16, 14}};
    for (const Case& c : cases)
    {
        sJngParts parts = colourParts();
        parts.colourType = c.colourType;
        if (c.colourType == 12)
        {
            Bytes grey(width * height, 90);
            parts.jpeg = makeJpeg(grey, width, height, 1, 100);
        }
        parts.alphaDepth = static_cast<Byte>(c.depth);
        const Bytes samples = alphaSamples(c.depth);
        // Rows use the filters none, sub and up, then average and Paeth.
        parts.alpha = makeDeflatedAlpha(samples, width, height, c.depth,
                                        c.depth == 8 ? std::initializer_list<Byte>{3, 4, 2}
                                                     : std::initializer_list<Byte>{0, 1, 2});
        const sDecodedImage image = decodeJng(makeJng(parts));
        // Expected alpha is the sample scaled to 0..255, e.g. depth 4: 7 * 255 / 15 = 119; depth
        // 16 uses the high byte, so 255 is the top.
        const UInt top = c.depth >= 8 ? 255 : (1u << c.depth) - 1;
        for (UInt i = 0; i < width * height; ++i)
            EXPECT_EQ(bgra(image, i % width, i / width)[3], int(samples[i] * 255 / top))
                << "depth " << c.depth << " pixel " << i;
    }
}

TEST(DecodeJng, JpegAlpha)
{
    sJngParts parts = colourParts();
    parts.colourType = 14;
    // Compression 8 makes makeJng store the alpha as a JDAA chunk holding a grey JPEG, not as IDAT
    // rows.
    parts.alphaCompression = 8;
    parts.alphaDepth = 8;
    Bytes grey;
    for (UInt i = 0; i < width * height; ++i)
        grey.push_back(static_cast<Byte>(100 + 4 * i));
    parts.alpha = makeJpeg(grey, width, height, 1, 100);
    // False keeps the colour stream in a single JDAT chunk instead of splitting it in two.
    const sDecodedImage image = decodeJng(makeJng(parts, false));
    // Alpha is a lossy JPEG here, so each value (100 up to 156) may be off by up to 3.
    for (UInt i = 0; i < width * height; ++i)
        EXPECT_NEAR(bgra(image, i % width, i / width)[3], grey[i], 3) << i;
}

TEST(DecodeJng, DamagedAndUnsupportedFiles)
{
    // withAlpha is a valid deflated 8-bit alpha file; the alpha cases damage a copy of it, and the
    // final check proves the undamaged version decodes.
    const Bytes good = makeJng(colourParts());
    sJngParts withAlpha = colourParts();
    withAlpha.colourType = 14;
    withAlpha.alphaDepth = 8;
    withAlpha.alpha = makeDeflatedAlpha(alphaSamples(8), width, height, 8, {0});

    // Builds a file from a fresh colourParts after the given lambda has changed one field.
    auto variant = [](auto change) {
        sJngParts parts = colourParts();
        change(parts);
        return makeJng(parts);
    };
    Bytes badCrc = good;
    // Flipping one bit mid-file must break the CRC of whichever chunk holds that byte.
    badCrc[good.size() / 2] ^= 0x10;
    Bytes longChunk = good;
    // Byte 8 follows the 8-byte signature and is the high byte of the big-endian JHDR length.
    longChunk[8] = 0x7F; // JHDR length beyond the file
    Bytes noEnd = good;
    // IEND is 12 bytes (length, type, CRC, empty body), so this removes exactly that chunk.
    noEnd.resize(good.size() - 12);
    // Signature, then a tEXt chunk, then the rest of the good file starting at JHDR.
    Bytes noHeader(good.begin(), good.begin() + 8);
    putChunk(noHeader, "tEXt", {'a', 0, 'b'}); // a chunk before the header
    noHeader.insert(noHeader.end(), good.begin() + 8, good.end());
    struct Case
    {
        const char* name;
        Bytes block;
        const char* error;
    };
    // Keeping the first 8 bytes gives a valid signature with nothing after it, while keeping 7
    // fails the signature itself; the cut colour stream has no fixed text.
    const Case cases[] = {
        {"signature only", Bytes(good.begin(), good.begin() + 8), "Invalid JNG data: the data is cut short"},
        {"wrong signature", Bytes(good.begin(), good.begin() + 7), "Invalid JNG data: no JNG signature"},
        {"header not first", noHeader, "Invalid JNG data: the header chunk is missing"},
        {"CRC wrong", badCrc, "Invalid JNG data: a chunk's CRC is wrong"},
        {"chunk past the end", longChunk, "Invalid JNG data: a chunk runs past the end of the data"},
        {"no end chunk", noEnd, "Invalid JNG data: the data is cut short"},
        {"12-bit samples", variant([](sJngParts& p) { p.sampleDepth = 12; }),
         "Invalid JNG data: only 8-bit samples are supported"},
        {"colour type 6", variant([](sJngParts& p) { p.colourType = 6; }), "Invalid JNG data: unknown colour type 6"},
        {"huge", variant([](sJngParts& p) { p.width = 100000; }),
         "Invalid JNG data: image size 100000 x 3 is empty or too large"},
        {"size differs from the JPEG's", variant([](sJngParts& p) { p.height = 4; }),
         "Invalid JNG data: the colour image's size differs from the header's"},
        {"no colour data", variant([](sJngParts& p) { p.jpeg.clear(); }),
         "Invalid JNG data: the colour data is missing"},
        {"colour stream cut", variant([](sJngParts& p) { p.jpeg.resize(p.jpeg.size() / 2); }), nullptr},
        {"alpha missing", variant([](sJngParts& p) { p.colourType = 14, p.alphaDepth = 8; }),
         "Invalid JNG data: the alpha data is missing"},
        {"alpha rows cut", variant([&](sJngParts& p) {
             // Alpha built for one row fewer than the header's height.
             p = withAlpha;
             p.alpha = makeDeflatedAlpha(alphaSamples(8), width, height - 1, 8, {0});
         }),
         "Invalid JNG data: the alpha data is cut short"},
        {"alpha stream corrupt", variant([&](sJngParts& p) {
             p = withAlpha;
             // Inverting the first byte of the zlib stream makes it unreadable as deflate data.
             p.alpha[0] ^= 0xFF;
         }),
         "Invalid JNG data: the alpha data is corrupt"},
        {"alpha filter 5", variant([&](sJngParts& p) {
             p = withAlpha;
             // Filter 5 is outside the row filters 0 to 4.
             p.alpha = makeDeflatedAlpha(alphaSamples(8), width, height, 8, {5});
         }),
         "Invalid JNG data: unknown alpha row filter"},
        {"alpha depth 3", variant([&](sJngParts& p) {
             p = withAlpha;
             // Depth 3 is not one of 1, 2, 4, 8 or 16.
             p.alphaDepth = 3;
         }),
         "Invalid JNG data: unknown alpha sample depth"},
    };
    for (const Case& c : cases)
    {
        const String error = decodeFailure([&] { decodeJng(c.block); });
        // A null error only requires the common prefix.
        if (c.error != nullptr)
            EXPECT_EQ(error, c.error) << c.name;
        else
            EXPECT_EQ(error.rfind("Invalid JNG data: ", 0), 0u) << c.name << ": " << error;
    }
    // The base alpha file decodes without any error, so each alpha failure above comes from its
    // own change.
    EXPECT_EQ(decodeFailure([&] { decodeJng(makeJng(withAlpha)); }), "");
}

// Writes the image fuzz targets' seed corpora (tiny files of every decoded kind) when KAV_WRITE_FUZZ_CORPUS names
// the corpus folder (fuzz/corpus); otherwise skipped. Each seed must decode cleanly.
#include "engine/graphics/decode/decodeImage.h"
#include "engine/graphics/decode/decodeOtherImage.h"
#include "tests/engine/graphics/decode/imageFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

using namespace Fixtures;

namespace
{

// Byte i is (i * 29 + 3) mod 256, e.g. 3, 32, 61, 90, so the content varies but is the same on
// every run.
Bytes ramp(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<Byte>(i * 29 + 3);
    return bytes;
}

// Maps a corpus folder (one per fuzz target kind) to its file names and contents.
std::map<String, std::map<String, Bytes>> seeds()
{
    std::map<String, std::map<String, Bytes>> all;
    auto& png = all["png"];
    png["rgba_3x2.png"] = makePng(ramp(24), 3, 2, ePngPixels::rgba);
    png["grey_5x1.png"] = makePng(ramp(5), 5, 1, ePngPixels::gray);
    png["ga_2x2.png"] = makePng(ramp(8), 2, 2, ePngPixels::grayAlpha);
    // Four indices into a palette of two RGBA entries taken from ramp(8).
    png["palette_2x2.png"] = makePng({0, 1, 1, 0}, 2, 2, ePngPixels::rgbaPalette, ramp(8));

    auto& jpeg = all["jpeg"];
    jpeg["colour_8x8.jpg"] = makeJpeg(ramp(8 * 8 * 3), 8, 8, 3, 75);
    // Progressive, and 9 × 5 does not fill whole 8 × 8 blocks.
    jpeg["progressive_9x5.jpg"] = makeJpeg(ramp(9 * 5 * 3), 9, 5, 3, 75, true);
    jpeg["grey_4x4.jpg"] = makeJpeg(ramp(16), 4, 4, 1, 75);

    auto& jng = all["jng"];
    sJngParts colour;
    colour.width = 5;
    colour.height = 3;
    colour.jpeg = makeJpeg(ramp(5 * 3 * 3), 5, 3, 3, 75);
    jng["colour_5x3.jng"] = makeJng(colour);
    sJngParts deflated = colour;
    deflated.colourType = 14;
    deflated.alphaDepth = 8;
    // Filters cycle over the three rows: none, sub, Paeth.
    deflated.alpha = makeDeflatedAlpha(ramp(15), 5, 3, 8, {0, 1, 4});
    jng["alpha8_5x3.jng"] = makeJng(deflated);
    sJngParts oneBit = deflated;
    oneBit.alphaDepth = 1;
    // Fifteen 1-bit samples, 5 a row, with filters up, average, up.
    oneBit.alpha = makeDeflatedAlpha(Bytes{1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0}, 5, 3, 1, {2, 3});
    jng["alpha1_5x3.jng"] = makeJng(oneBit);
    sJngParts jpegAlpha = colour;
    jpegAlpha.colourType = 14;
    jpegAlpha.alphaDepth = 8;
    jpegAlpha.alphaCompression = 8;
    jpegAlpha.alpha = makeJpeg(ramp(15), 5, 3, 1, 75);
    jng["jpeg_alpha_5x3.jng"] = makeJng(jpegAlpha);

    auto& raw = all["raw"];
    // Each pixel buffer is width × height × 2 bytes, or × 4 for the 32-bit layout named in the
    // file name.
    raw["r5g6b5_3x2.raw"] = makeRaw(1, 3, 2, ramp(12));
    raw["a4r4g4b4_3x5.raw"] = makeRaw(2, 3, 5, ramp(30));
    raw["a1r5g5b5_1x1.raw"] = makeRaw(3, 1, 1, ramp(2));
    raw["a8r8g8b8_2x2.raw"] = makeRaw(9, 2, 2, ramp(16));

    auto& pvr = all["pvr"];
    std::vector<std::pair<UInt, UInt>> blocks;
    // Eight different blocks; an 8 × 8 image at 4 bits takes the first 4 (a 2 × 2 grid), and 16 ×
    // 8 takes all 8.
    for (UInt i = 0; i < 8; ++i)
        blocks.push_back({0x1B2C3D4Eu * (i + 1), 0x9A3B7C01u ^ (i * 0x01010101u)});
    pvr["pvrtc4_8x8.pvr"] = makePvr(25, 8, 8, {blocks.begin(), blocks.begin() + 4});
    pvr["pvrtc4_16x8.pvr"] = makePvr(25, 16, 8, blocks);
    pvr["pvrtc2_16x8_direct.pvr"] = makePvr(24, 16, 8, sameBlocks(4, 0xF0F00F0Fu, 0xFFFF8000u));
    pvr["pvrtc2_16x8_interpolated.pvr"] = makePvr(24, 16, 8, sameBlocks(4, 0xAABAAAABu, 0x7C0F3E01u));
    // A 2 × 1 image still needs the smallest grid of 4 blocks.
    pvr["pvrtc4_2x1.pvr"] = makePvr(25, 2, 1, sameBlocks(4, 0x55555555u, 0xFC00FC01u));

    auto& image = all["image"];
    // The image corpus also gets the first file, in map order, of every other kind.
    for (const auto& [kind, files] : all)
        if (kind != "image")
            image[files.begin()->first] = files.begin()->second;
    Bytes bmp = {'B', 'M'};
    // The file size is 62: the 54-byte header plus one 2-pixel row padded to 8 bytes.
    putU32(bmp, 62);
    putU32(bmp, 0);
    putU32(bmp, 54);
    putU32(bmp, 40);
    putU32(bmp, 2);
    putU32(bmp, 1);
    putU16(bmp, 1);
    putU16(bmp, 24);
    // Compression, image size, both resolutions and both colour counts are all zero.
    for (int i = 0; i < 6; ++i)
        putU32(bmp, 0);
    // Blue, green, red for red then green, then 2 padding bytes.
    bmp.insert(bmp.end(), {0, 0, 255, 0, 255, 0, 0, 0});
    image["bgr_2x1.bmp"] = bmp;
    // The same TGA layout as in the general decoder test: 2 × 1 pixels at 32 bits, top-left
    // origin.
    image["rgba_2x1.tga"] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x28, 1, 2, 3, 4, 5, 6, 7, 8};
    const std::string pgm = "P5 3 1 255\n\x01\x80\xff";
    image["grey_3x1.pgm"] = Bytes(pgm.begin(), pgm.end());
    return all;
}

} // namespace

TEST(FuzzCorpus, WritesSeeds)
{
    // Without this variable the test is skipped, so normal runs write nothing.
    const char* folder = std::getenv("KAV_WRITE_FUZZ_CORPUS");
    if (folder == nullptr)
        GTEST_SKIP() << "set KAV_WRITE_FUZZ_CORPUS to the corpus folder to write the seeds";
    for (const auto& [kind, files] : seeds())
    {
        const std::filesystem::path directory = std::filesystem::path(folder) / kind;
        std::filesystem::create_directories(directory);
        for (const auto& [name, bytes] : files)
        {
            // Kinds that decodeImage does not return a result for (BMP, TGA, PGM) go to
            // decodeOtherImage, which throws on failure.
            auto decoded = decodeImage(bytes);
            if (!decoded)
                decoded = decodeOtherImage(bytes);
            EXPECT_GT(decoded->width, 0u) << name;
            // Binary mode writes the bytes unchanged, with no newline translation.
            std::ofstream(directory / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
    }
}

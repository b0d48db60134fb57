#include "engine/core/cString.h"
#include "engine/graphics/cMask.h"
#include "tests/engine/graphics/decode/imageFixtures.h"
#include "tests/engine/graphics/graphicsFixture.h"

#include <functional>

using namespace Platform;
using Fixtures::Bytes;

namespace
{

String errorOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Engine::cTrace& trace)
    {
        return trace;
    }
    return "no error";
}

class TextureUploadTest : public cGraphicsFixture
{
protected:
    iDeviceTexture* upload(const Bytes& bytes, sImageInfo& information, eResourceLoadType load = RLT_MANAGED)
    {
        iDeviceTexture* texture = nullptr;
        const ULong size = static_cast<ULong>(bytes.size());
        graphics->getResource(bytes.data(), size, texture, load, &information, 0, 0);
        return texture;
    }

    static const cRecordingTexture& recorded(iDeviceTexture* texture)
    {
        return *static_cast<cRecordingTexture*>(texture);
    }
};

TEST_F(TextureUploadTest, DecodedImagesBecomeTexturesOfTheirSizeOrPowersOfTwo)
{
    build();
    // RAW A4R4G4B4, 3 x 5: the 30 bytes after the header, in the file's own format.
    Bytes rawPixels;
    for (Byte i = 0; i < 30; ++i)
        rawPixels.push_back(i);
    sImageInfo information;
    iDeviceTexture* raw = upload(Fixtures::makeRaw(2, 3, 5, rawPixels), information, RLT_VIDEOMEM);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(recorded(raw).format, eFormat::a4r4g4b4);
    EXPECT_EQ(recorded(raw).pool(), ePool::managed);
    EXPECT_EQ(recorded(raw).levels.size(), 1u);
    EXPECT_EQ(recorded(raw).levels[0].bytes, rawPixels);
    EXPECT_EQ(information.width, 3u);
    EXPECT_EQ(information.height, 5u);
    raw->release();

    // A 100 x 60 PNG on a device that refuses that size: 128 x 64, the image row for row in its top-left part.
    Bytes pixels;
    for (UInt r = 0; r < 60; ++r)
        for (UInt c = 0; c < 100; ++c)
            pixels.insert(pixels.end(), {static_cast<Byte>(c), static_cast<Byte>(r), 0x11, 0x80});
    device->failures["createTexture"].push_back(eResult::invalidCall);
    device->calls.clear();
    iDeviceTexture* png = upload(Fixtures::makePng(pixels, 100, 60, ePngPixels::bgra), information);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(device->calls[0], "createTexture 100x60 1 0x0 21 managed");
    EXPECT_EQ(device->calls[1], "createTexture 128x64 1 0x0 21 managed");
    const auto& level = recorded(png).levels[0];
    EXPECT_EQ(level.width, 128u);
    EXPECT_EQ(information.width, 100u);
    EXPECT_EQ(information.height, 60u);
    for (UInt r : {0u, 31u, 59u})
        EXPECT_TRUE(
            std::equal(pixels.begin() + r * 400, pixels.begin() + r * 400 + 400, level.bytes.begin() + r * 128 * 4))
            << "row " << r;
    png->release();

    // A format of the general loader (a PPM) is made in the pool asked for, and retried in the managed pool when
    // video memory runs out.
    const String ppm = "P6\n2 1\n255\n";
    Bytes other(ppm.begin(), ppm.end());
    other.insert(other.end(), {255, 0, 0, 0, 0, 255});
    device->failures["createTexture"].push_back(eResult::outOfVideoMemory);
    device->calls.clear();
    iDeviceTexture* loaded = upload(other, information, RLT_VIDEOMEM);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(device->calls[0], "createTexture 2x1 1 0x0 21 video");
    EXPECT_EQ(device->calls[1], "createTexture 2x1 1 0x0 21 managed");
    EXPECT_EQ(recorded(loaded).levels[0].bytes, (Bytes{0, 0, 255, 255, 255, 0, 0, 255}));
    loaded->release();
    EXPECT_EQ(device->liveObjects[ePool::managed], 0);
}

TEST_F(TextureUploadTest, WhitePicturesWithAlphaBecomeAlphaOnlyTextures)
{
    build();
    // A 3 x 2 white PNG with alpha (as the font sheet): an alpha-only texture of the alpha bytes, row by row.
    Bytes white;
    for (Byte alpha : {0, 60, 255, 1, 128, 254})
        white.insert(white.end(), {255, 255, 255, alpha});
    sImageInfo information;
    device->calls.clear();
    iDeviceTexture* texture = upload(Fixtures::makePng(white, 3, 2, ePngPixels::bgra), information);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(device->calls[0], "createTexture 3x2 1 0x0 28 managed");
    EXPECT_EQ(recorded(texture).levels[0].bytes, (Bytes{0, 60, 255, 1, 128, 254}));
    EXPECT_EQ(information.format, eFormat::a8);
    EXPECT_EQ(information.width, 3u);
    texture->release();

    // One pixel short of white keeps the picture's colours.
    white[4 * 5] = 250;
    device->calls.clear();
    texture = upload(Fixtures::makePng(white, 3, 2, ePngPixels::bgra), information);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(device->calls[0], "createTexture 3x2 1 0x0 21 managed");
    EXPECT_EQ(recorded(texture).levels[0].bytes, white);
    texture->release();
}

TEST_F(TextureUploadTest, DataThatGivesNoTextureIsReportedClearly)
{
    build();
    const Bytes png = Fixtures::makePng(Bytes(4 * 4 * 4, 0xFF), 4, 4, ePngPixels::rgba);
    const Bytes png5 = Fixtures::makePng(Bytes(5 * 4 * 4, 0xFF), 5, 4, ePngPixels::rgba);
    struct sCase
    {
        const char* what;
        Bytes bytes;
        std::vector<eResult> refusals;
        const char* error;
    };
    const std::vector<sCase> cases = {
        {"unknown data", Bytes{'h', 'e', 'l', 'l', 'o', '!'}, {}, "D3DXCreateTextureFromFileInMemoryEx(...)"},
        {"truncated PNG", Bytes(png.begin(), png.begin() + 40), {}, "Invalid PNG data"},
        {"RAW shorter than its header says", Fixtures::makeRaw(9, 4, 4, Bytes(10, 1)), {}, "Invalid RAW data"},
        {"both sizes refused", png5, {eResult::invalidCall, eResult::invalidCall}, "CreateTexture(...)"},
        // A power-of-two image is not tried twice at the same size.
        {"power of two refused", png, {eResult::invalidCall}, "CreateTexture(...)"},
    };
    for (const sCase& c : cases)
    {
        for (eResult refusal : c.refusals)
            device->failures["createTexture"].push_back(refusal);
        sImageInfo information;
        iDeviceTexture* texture = nullptr;
        String error = errorOf([&] { texture = upload(c.bytes, information); });
        EXPECT_NE(error.find(c.error), String::npos) << c.what << ": " << error;
        EXPECT_EQ(texture, nullptr) << c.what;
        device->failures.clear();
    }
    EXPECT_EQ(device->liveObjects[ePool::managed], 0);

    // The image-data test looks at the first bytes only.
    Bytes pvr(48, 0);
    pvr[44] = 'P', pvr[45] = 'V', pvr[46] = 'R', pvr[47] = '!';
    EXPECT_FALSE(graphics->isImageData("RAW", 3));
    EXPECT_TRUE(graphics->isImageData("RAWx", 4));
    EXPECT_FALSE(graphics->isImageData(pvr.data(), 48));
    pvr.push_back(0);
    EXPECT_TRUE(graphics->isImageData(pvr.data(), 49));
    EXPECT_TRUE(graphics->isImageData(png.data(), static_cast<UInt>(png.size())));
    EXPECT_FALSE(graphics->isImageData("GIF89a", 6));
}

class MaskTest : public cGraphicsFixture
{
protected:
    void SetUp() override
    {
        cGraphicsFixture::SetUp();
        // 10 x 3: alpha 0 in the left half, 255 in the right half.
        Bytes half;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 10; ++c)
                half.insert(half.end(), {1, 2, 3, static_cast<Byte>(c < 5 ? 0 : 255)});
        writeFile("half.png", Fixtures::makePng(half, 10, 3, ePngPixels::bgra));
        // 2 x 2: alpha 1 at the top left, 0 elsewhere; colours known.
        writeFile("faint.png", Fixtures::makePng(Bytes{10, 20, 30, 1, 0, 0, 0, 0, 255, 255, 255, 0, 40, 50, 60, 0}, 2,
                                                 2, ePngPixels::bgra));
        // A 16-bit RAW image (A1R5G5B5): opaque, transparent.
        writeFile("raw.png565", Fixtures::makeRaw(3, 2, 1, Bytes{0x00, 0x80, 0xFF, 0x7F}));
        Bytes pvr(64, 0);
        pvr[44] = 'P', pvr[45] = 'V', pvr[46] = 'R', pvr[47] = '!';
        writeFile("image.pvr", pvr);
        world.writeData("short.bin", "tiny");
        world.writeData("junk.png", String(60, 'x'));
    }
};

TEST_F(MaskTest, MaskBitsComeFromAlphaMostSignificantBitFirst)
{
    build();
    cMask mask;
    graphics->getMask("half.png", mask);
    EXPECT_EQ(mask.width, 10u);
    EXPECT_EQ(mask.height, 3u);
    EXPECT_EQ(mask.bits, (std::vector<Byte>{0x07, 0xC1, 0xF0, 0x7C}));
    struct sPoint
    {
        Int x, y;
        Bool opaque;
    };
    for (const sPoint& p : {sPoint{0, 0, false}, sPoint{4, 2, false}, sPoint{5, 0, true}, sPoint{9, 2, true},
                            sPoint{10, 0, false}, sPoint{-1, 1, false}, sPoint{5, 3, false}})
        EXPECT_EQ(mask.isOpaque(p.x, p.y), p.opaque) << p.x << "," << p.y;

    // A second image of another size overwrites every bit of its area; alpha 1 counts as opaque.
    graphics->getMask("faint.png", mask);
    EXPECT_EQ(mask.width, 2u);
    // Bits past the area keep what the cut byte held.
    EXPECT_EQ(mask.bits, (std::vector<Byte>{0x87}));
    EXPECT_TRUE(mask.isOpaque(0, 0));
    EXPECT_FALSE(mask.isOpaque(1, 0));

    // PVR data leaves the mask held; 16-bit RAW pixels are read by their own alpha bit.
    graphics->getMask("image.pvr", mask);
    EXPECT_EQ(mask.width, 2u);
    graphics->getMask("raw.png565", mask);
    EXPECT_EQ(mask.bits[0] & 0xC0, 0x80);
    EXPECT_EQ(mask.width, 2u);
    EXPECT_EQ(mask.height, 1u);

    // Data that decodes to nothing gives no mask; a missing file fails as the file index says.
    graphics->getMask("junk.png", mask);
    EXPECT_TRUE(mask.isEmpty());
    EXPECT_FALSE(mask.isOpaque(0, 0));
    EXPECT_NE(errorOf([&] { graphics->getMask("none.png", mask); }).find("not found"), String::npos);
}

TEST_F(MaskTest, ColourMaskGivesEveryPixelAsFloats)
{
    build();
    std::vector<DXColor> colours;
    UInt width = 7, height = 7;
    graphics->getColorMask("short.bin", colours, width, height);
    graphics->getColorMask("image.pvr", colours, width, height);
    EXPECT_EQ(width, 7u);
    EXPECT_TRUE(colours.empty());
    graphics->getColorMask("half.png", colours, width, height);
    EXPECT_EQ(width, 10u);
    EXPECT_EQ(height, 3u);
    ASSERT_EQ(colours.size(), 30u);
    EXPECT_EQ(colours[29], DXColor(3 / 255.0f, 2 / 255.0f, 1 / 255.0f, 1.0f));
    EXPECT_EQ(colours[0].a, 0.0f);
    graphics->getColorMask("junk.png", colours, width, height);
    EXPECT_EQ(width, 10u);
}

TEST(cMask, ResizeKeepsBytesAndSizesTheArrayFromTheProduct)
{
    cMask mask;
    mask.resize(8, 1);
    EXPECT_EQ(mask.bits.size(), 2u);
    mask.set(7, 0, true);
    EXPECT_EQ(mask.bits[0], 0x01);
    mask.resize(8, 1);
    EXPECT_EQ(mask.bits[0], 0x01);
    mask.resize(20, 2);
    EXPECT_EQ(mask.bits.size(), 6u);
    EXPECT_EQ(mask.bits[0], 0x01);
    EXPECT_EQ(mask.bits[5], 0x00);
    mask.resize(3, 1);
    EXPECT_EQ(mask.bits.size(), 1u);
    mask.set(3, 0, true); // outside: ignored
    EXPECT_EQ(mask.bits[0], 0x01);
}

} // namespace

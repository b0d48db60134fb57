#include "engine/graphics/decode/sTextureSizes.h"

#include "engine/graphics/decode/decodePng.h"
#include "engine/graphics/decode/decodeRaw.h"
#include "tests/engine/graphics/decode/imageFixtures.h"

#include <gtest/gtest.h>

using namespace Fixtures;
using Size = sTextureSizes::sSize;

TEST(TextureSizes, ExactSizeFirstThenPowersOfTwo)
{
    struct Case
    {
        UInt width, height;
        Size powerOfTwo;
    };
    const Case cases[] = {
        {100, 60, {128, 64}}, {1, 1, {1, 1}},       {256, 256, {256, 256}},
        {257, 3, {512, 4}},   {8192, 5, {8192, 8}}, {0x80000001u, 2, {0, 2}},
    };
    for (const Case& c : cases)
    {
        const sTextureSizes sizes = textureSizesFor(c.width, c.height);
        EXPECT_EQ(sizes.image, (Size{c.width, c.height}));
        EXPECT_EQ(sizes.attempts[0], (Size{c.width, c.height}));
        EXPECT_EQ(sizes.attempts[1], c.powerOfTwo) << c.width << " x " << c.height;
    }
}

TEST(TextureSizes, ImageCopiedIntoTheEnlargedTexture)
{
    // A 100 × 60 PNG on a device that refuses that size: a 128 × 64 texture whose top-left 100 × 60 texels hold
    // the image row for row; the rest stays as it was.
    const UInt width = 100, height = 60;
    Bytes pixels(width * height * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<Byte>(i * 13 + 1);
    const sDecodedImage image = decodePng(makePng(pixels, width, height, ePngPixels::bgra));
    const Size texture = textureSizesFor(image.width, image.height).attempts[1];
    ASSERT_EQ(texture, (Size{128, 64}));
    const std::size_t pitch = texture.width * 4 + 16; // a locked pitch may be wider than a row
    Bytes locked(pitch * texture.height, 0xEE);
    image.copyRowsTo(locked.data(), pitch, texture.width, texture.height);
    for (UInt y = 0; y < texture.height; ++y)
        for (UInt x = 0; x < pitch; ++x)
        {
            const Byte texel = locked[y * pitch + x];
            if (y < height && x < width * 4)
                ASSERT_EQ(texel, pixels[(y * width) * 4 + x]) << x << "," << y;
            else
                ASSERT_EQ(texel, 0xEE) << x << "," << y;
        }

    // A smaller destination takes what fits, never more.
    const Bytes block = makeRaw(1, 3, 3, Bytes(18, 0x11)); // RAW rows stay in the block
    const sDecodedImage raw = decodeRaw(block);
    Bytes small(2 * 4 + 2, 0);
    raw.copyRowsTo(small.data(), 4, 2, 2);
    EXPECT_EQ(small, (Bytes{0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0, 0}));
}

// The level's count-down pictures read as "3", "2", "1" and "Go": each digit stands upright in the middle of its
// frame, and the "o" of "Go" keeps its counter open between its strokes.
#include "engine/graphics/decode/sDecodedImage.h"
#include "tests/support/TestWorld.h"
#include "tests/support/buildPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr UInt frameSize = 128;

struct sFrameInk
{
    UInt left = frameSize, top = frameSize, right = 0, bottom = 0;
    // Transparent pixels that no path of transparent pixels joins to the frame's edge (the letters' closed counters),
    // in the frame's right half.
    UInt enclosedRight = 0;
};

// The drawn (mostly opaque) pixels of one 128-pixel frame of the strip: their bounds and the clear pixels they
// enclose.
sFrameInk inkOf(const sDecodedImage& image, UInt frame)
{
    sFrameInk ink;
    const auto opaque = [&](UInt x, UInt y) { return image.row(y)[(frame * frameSize + x) * 4 + 3] >= 128; };
    std::vector<char> reached(frameSize * frameSize, 0);
    std::vector<std::pair<UInt, UInt>> open;
    for (UInt y = 0; y < frameSize; ++y)
        for (UInt x = 0; x < frameSize; ++x)
        {
            if (opaque(x, y))
            {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
            else if (x == 0 || y == 0 || x == frameSize - 1 || y == frameSize - 1)
            {
                reached[y * frameSize + x] = 1;
                open.push_back({x, y});
            }
        }
    while (!open.empty())
    {
        const auto [x, y] = open.back();
        open.pop_back();
        const std::pair<int, int> steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& [dx, dy] : steps)
        {
            const int nx = int(x) + dx, ny = int(y) + dy;
            if (nx < 0 || ny < 0 || nx >= int(frameSize) || ny >= int(frameSize))
                continue;
            char& seen = reached[ny * frameSize + nx];
            if (seen == 0 && !opaque(UInt(nx), UInt(ny)))
            {
                seen = 1;
                open.push_back({UInt(nx), UInt(ny)});
            }
        }
    }
    for (UInt y = 0; y < frameSize; ++y)
        for (UInt x = 0; x < frameSize; ++x)
            if (x >= frameSize / 2 && !opaque(x, y) && reached[y * frameSize + x] == 0)
                ++ink.enclosedRight;
    return ink;
}

} // namespace

TEST(LevelTextures, TheCountDownReadsAsDigitsAndAWord)
{
    const std::optional<sDecodedImage> picture =
        cTestWorld::readPicture(fs::path(BuildPaths::bakedData()) / "textures/level/counter.png");
    ASSERT_TRUE(picture.has_value());
    const sDecodedImage& image = *picture;
    ASSERT_EQ(image.width, frameSize * 4);
    ASSERT_EQ(image.height, frameSize);
    // "3", "2" and "1": taller than wide, centred on the frame's middle.
    for (UInt frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        const sFrameInk ink = inkOf(image, frame);
        ASSERT_LT(ink.left, ink.right);
        EXPECT_GT(ink.bottom - ink.top, (ink.right - ink.left) * 5 / 4) << "wide as it is tall";
        const UInt middle = (ink.left + ink.right) / 2;
        EXPECT_LE(middle > 64 ? middle - 64 : 64 - middle, 8u) << "off the frame's middle";
    }
    // "Go": the o, in the frame's right half, keeps its counter open: a clear hole of about a hundred pixels inside
    // its ring and outline.
    EXPECT_GE(inkOf(image, 3).enclosedRight, 80u);
}

// The shop's pictures of an item colour (its idol, the flying medal, the scroll's gem and scheme, the unlock panel's
// medal) show the colour of that colour's board piece, and its gems the piece's shape, so the shop upgrades what the
// board plays.
#include "engine/graphics/decode/sDecodedImage.h"
#include "tests/support/TestWorld.h"
#include "tests/support/buildPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr double pi = 3.14159265358979;

// The hues in degrees (0-360) of the picture's opaque, strongly coloured pixels.
std::vector<double> hues(const fs::path& file)
{
    std::vector<double> found;
    const std::optional<sDecodedImage> picture = cTestWorld::readPicture(file);
    if (!picture)
        return found;
    const sDecodedImage& image = *picture; // B, G, R, A
    for (UInt row = 0; row < image.height; ++row)
        for (UInt column = 0; column < image.width; ++column)
        {
            const Byte* pixel = image.row(row) + column * 4;
            const double b = pixel[0] / 255.0, g = pixel[1] / 255.0, r = pixel[2] / 255.0;
            const double high = std::max({r, g, b}), low = std::min({r, g, b});
            if (pixel[3] < 200 || high < 0.3 || (high - low) / high < 0.5)
                continue;
            const double sector = high == r   ? (g - b) / (high - low)
                                  : high == g ? 2 + (b - r) / (high - low)
                                              : 4 + (r - g) / (high - low);
            found.push_back(std::fmod(sector * 60 + 360, 360));
        }
    return found;
}

double meanHue(const std::vector<double>& found)
{
    double x = 0, y = 0;
    for (double hue : found)
    {
        x += std::cos(hue * pi / 180);
        y += std::sin(hue * pi / 180);
    }
    return std::fmod(std::atan2(y, x) * 180 / pi + 360, 360);
}

double hueDistance(double a, double b)
{
    const double d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

} // namespace

TEST(ShopTextures, EveryColoursPicturesShowItsBoardPiecesColour)
{
    const fs::path textures = fs::path(BuildPaths::bakedData()) / "textures";
    // Each piece's colour as a hue; neighbouring colours (red, orange, yellow) lie about 25 degrees apart.
    std::vector<double> pieces;
    for (int colour = 0; colour < 6; ++colour)
    {
        const std::vector<double> found = hues(textures / "items" / ("face_" + std::to_string(colour) + "0.png"));
        ASSERT_FALSE(found.empty()) << "the piece of colour " << colour;
        pieces.push_back(meanHue(found));
    }
    // A shop picture of a colour may carry gold and grey besides it: of its coloured pixels, more lie within 10
    // degrees of its own piece's hue than of any other piece's.
    constexpr double near = 10;
    for (int colour = 0; colour < 6; ++colour)
    {
        const std::string n = std::to_string(colour);
        for (const std::string& picture : {"idol" + n, "flight" + n, "gem" + n, "scheme" + n, "medal" + n})
        {
            SCOPED_TRACE(picture);
            const std::vector<double> found = hues(textures / "shop" / (picture + ".png"));
            std::vector<size_t> counts;
            for (double piece : pieces)
                counts.push_back(static_cast<size_t>(std::count_if(
                    found.begin(), found.end(), [piece](double hue) { return hueDistance(hue, piece) <= near; })));
            const auto most = std::max_element(counts.begin(), counts.end());
            EXPECT_GT(*most, 0u);
            EXPECT_EQ(most - counts.begin(), colour)
                << "its pixels near each piece's colour, 0 to 5: " << ::testing::PrintToString(counts);
        }
    }
}

TEST(ShopTextures, TheScrollsGemOfAColourHasItsPiecesShape)
{
    // The opaque pixels of a square picture's first square frame, sampled on a grid of the given side.
    const auto mask = [](const fs::path& file, UInt side) {
        std::vector<bool> inside;
        const std::optional<sDecodedImage> picture = cTestWorld::readPicture(file);
        if (!picture)
            return inside;
        const sDecodedImage& image = *picture;
        const UInt square = std::min(image.width, image.height);
        for (UInt y = 0; y < side; ++y)
            for (UInt x = 0; x < side; ++x)
            {
                const UInt u = (2 * x + 1) * square / (2 * side), v = (2 * y + 1) * square / (2 * side);
                inside.push_back(image.row(v)[u * 4 + 3] > 128);
            }
        return inside;
    };
    // The share of the two masks' union that both cover.
    const auto overlap = [](const std::vector<bool>& a, const std::vector<bool>& b) {
        size_t both = 0, either = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        {
            both += a[i] && b[i];
            either += a[i] || b[i];
        }
        return either == 0 ? 0.0 : double(both) / double(either);
    };
    const fs::path textures = fs::path(BuildPaths::bakedData()) / "textures";
    constexpr UInt side = 28;
    std::vector<std::vector<bool>> pieces;
    for (int colour = 0; colour < 6; ++colour)
    {
        pieces.push_back(mask(textures / "items" / ("face_" + std::to_string(colour) + "0.png"), side));
        ASSERT_EQ(pieces.back().size(), side * side) << "the piece of colour " << colour;
    }
    for (int colour = 0; colour < 6; ++colour)
    {
        SCOPED_TRACE("gem" + std::to_string(colour));
        const std::vector<bool> gem = mask(textures / "shop" / ("gem" + std::to_string(colour) + ".png"), side);
        ASSERT_EQ(gem.size(), side * side);
        std::vector<double> overlaps;
        for (const std::vector<bool>& piece : pieces)
            overlaps.push_back(overlap(gem, piece));
        EXPECT_GE(overlaps[colour], 0.9) << ::testing::PrintToString(overlaps);
        EXPECT_EQ(std::max_element(overlaps.begin(), overlaps.end()) - overlaps.begin(), colour)
            << ::testing::PrintToString(overlaps);
    }
}

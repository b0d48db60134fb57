// Checks the fonts the build baked into its data folder, and the whole set it baked for the tests' screens: the
// font files, the glyph image and its atlas.
#include "engine/graphics/decode/sDecodedImage.h"
#include "engine/text/conversions.h"
#include "engine/xml/cXML.h"
#include "tests/support/TestWorld.h"
#include "tests/support/buildPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// A set of baked fonts: the folder and the fonts it holds.
struct sBake
{
    const char* name;
    fs::path (*folder)();
    std::vector<const char*> fonts;
};

// A set is named by its name in the test's name and its messages.
void PrintTo(const sBake& bake, std::ostream* out)
{
    *out << bake.name;
}

const sBake bakes[] = {
    {"Game", [] { return fs::path(BuildPaths::bakedData()) / "fonts"; }, {"sans16", "sans24", "sansbold28"}},
    {"Tests", [] { return fs::path(BuildPaths::testData()) / "fonts"; }, {"sans16", "sans24", "sans36", "sansbold28"}},
};

struct sCoord
{
    Float left, top, right, bottom, advance;
};

// A font file read by its layout, every count and index checked against the bytes.
struct sFontFile
{
    std::map<UInt, sCoord> glyphs;

    static std::optional<sFontFile> read(const String& bytes)
    {
        size_t at = 0;
        auto u16 = [&](UInt& value) {
            if (at + 2 > bytes.size())
                return false;
            value = static_cast<Byte>(bytes[at]) | static_cast<UInt>(static_cast<Byte>(bytes[at + 1])) << 8;
            at += 2;
            return true;
        };
        auto u32 = [&](UInt& value) {
            UInt low = 0, high = 0;
            if (!u16(low) || !u16(high))
                return false;
            value = low | high << 16;
            return true;
        };
        auto f32 = [&](Float& value) {
            UInt bits = 0;
            if (!u32(bits))
                return false;
            std::memcpy(&value, &bits, sizeof value);
            return true;
        };
        UInt signature = 0, ranges = 0;
        if (!u32(signature) || signature != 0x666F6E74 || !u32(ranges) || ranges > bytes.size() / 6)
            return std::nullopt;
        struct sRange
        {
            UInt first, last, index;
        };
        std::vector<sRange> list(ranges);
        for (sRange& range : list)
            if (!u16(range.first) || !u16(range.last) || !u16(range.index) || range.last < range.first)
                return std::nullopt;
        UInt count = 0;
        if (!u32(count) || bytes.size() - at != static_cast<size_t>(count) * 20)
            return std::nullopt;
        std::vector<sCoord> coords(count);
        for (sCoord& c : coords)
            if (!f32(c.left) || !f32(c.top) || !f32(c.right) || !f32(c.bottom) || !f32(c.advance))
                return std::nullopt;
        sFontFile font;
        for (const sRange& range : list)
            for (UInt code = range.first; code <= range.last; ++code)
            {
                const UInt index = range.index + code - range.first;
                if (index >= count || !font.glyphs.emplace(code, coords[index]).second)
                    return std::nullopt;
            }
        return font;
    }
};

// A glyph cell in image pixels.
struct sCell
{
    Int x0, y0, x1, y1;
};

// The pixel position of a fraction of an image side; the image sides are powers of two, so it is exact.
Int toPixels(Float fraction, UInt side)
{
    const Float pixels = fraction * static_cast<Float>(side);
    EXPECT_EQ(pixels, std::floor(pixels)) << fraction;
    return static_cast<Int>(pixels);
}

class BakedFonts : public ::testing::TestWithParam<sBake>
{
protected:
    static fs::path bakedFonts() { return GetParam().folder(); }

    void SetUp() override
    {
        std::optional<sDecodedImage> picture = cTestWorld::readPicture(bakedFonts() / "fonts.png");
        ASSERT_TRUE(picture.has_value());
        image = std::move(*picture);
        for (const char* name : GetParam().fonts)
        {
            auto font = sFontFile::read(cTestWorld::readFile(bakedFonts() / (String(name) + ".fnt")));
            ASSERT_TRUE(font.has_value()) << name;
            fonts[name] = *font;
        }
    }

    sCell cell(const sCoord& c) const
    {
        return {toPixels(c.left, image.width), toPixels(1.0f - c.top, image.height), toPixels(c.right, image.width),
                toPixels(1.0f - c.bottom, image.height)};
    }
    Byte alpha(Int x, Int y) const { return image.row(static_cast<UInt>(y))[x * 4 + 3]; }
    // The rows of a cell holding ink, or -1 when the cell is empty.
    Int lowestInk(const sCell& c) const
    {
        for (Int y = c.y1 - 1; y >= c.y0; --y)
            for (Int x = c.x0; x < c.x1; ++x)
                if (alpha(x, y) > 128)
                    return y - c.y0;
        return -1;
    }

    sDecodedImage image;
    std::map<String, sFontFile> fonts;
};

} // namespace

TEST_P(BakedFonts, CoverLatinLatin1CyrillicAndHebrew)
{
    EXPECT_EQ(image.width, 2048u);
    EXPECT_EQ(image.height & (image.height - 1), 0u);
    for (const auto& [name, font] : fonts)
    {
        const std::pair<UInt, UInt> required[] = {{0x20, 0x7E},   {0xA1, 0xFF},   {0x100, 0x17F},
                                                  {0x401, 0x45F}, {0x5D0, 0x5EA}, {0x20AC, 0x20AC}};
        for (const auto& [first, last] : required)
            for (UInt code = first; code <= last; ++code)
                EXPECT_TRUE(font.glyphs.count(code)) << name << " lacks U+" << std::hex << code;
        // Spaces other than U+0020 and control characters have no glyph: text lines treat them apart.
        for (UInt code : {0x00u, 0x09u, 0x0Au, 0x0Du, 0x7Fu, 0xA0u, 0x483u})
            EXPECT_FALSE(font.glyphs.count(code)) << name << " has U+" << std::hex << code;
    }
}

TEST_P(BakedFonts, CellsLieApartInsideTheImageAndTheirFontsFrame)
{
    const String atlasText = cTestWorld::readFile(bakedFonts() / "fonts.atlas");
    cXML atlas;
    String error;
    ASSERT_TRUE(cXML::readFromMemory(error, &atlas, atlasText.data(), static_cast<UInt>(atlasText.size()))) << error;
    EXPECT_EQ(atlas[u"texture"], u"fonts/fonts.png");
    std::map<String, sCell> frames;
    auto child = atlas.getFirst();
    for (UInt i = 0; i < atlas.getChildCount(); ++i, ++child)
    {
        const iXML& frame = *child->second;
        Int left = 0, top = 0, lastColumn = 0, lastRow = 0;
        ASSERT_EQ(std::sscanf(toString(frame[u"rect"]).c_str(), "%d,%d,%d,%d", &left, &top, &lastColumn, &lastRow), 4);
        frames[toString(frame[u"id"])] = {left, top, lastColumn + 1, lastRow + 1};
        EXPECT_EQ(frame[u"source_offset"], u"0,0");
        EXPECT_EQ(frame[u"source_size"], toWString(lastColumn + 1 - left) + u"," + toWString(lastRow + 1 - top));
    }
    ASSERT_EQ(frames.size(), fonts.size());
    // The image is the smallest power of two that holds the lowest frame: the game decodes and keeps all of it.
    Int lowest = 0;
    for (const auto& [name, frame] : frames)
        lowest = std::max(lowest, frame.y1);
    EXPECT_GE(static_cast<Int>(image.height), lowest);
    EXPECT_LT(static_cast<Int>(image.height) / 2, lowest);

    // Every pixel belongs to at most one cell, and the ring around each cell is empty, so filtering a glyph
    // never picks up its neighbour.
    std::vector<Byte> owner(static_cast<size_t>(image.width) * image.height, 0);
    for (const auto& [name, font] : fonts)
    {
        ASSERT_TRUE(frames.count(name)) << name;
        const sCell frame = frames[name];
        Int lineHeight = -1;
        for (const auto& [code, coord] : font.glyphs)
        {
            const sCell c = cell(coord);
            ASSERT_LT(c.x0, c.x1);
            ASSERT_LT(c.y0, c.y1);
            ASSERT_TRUE(c.x0 >= frame.x0 + 1 && c.y0 >= frame.y0 + 1 && c.x1 <= frame.x1 - 1 && c.y1 <= frame.y1 - 1)
                << name << " U+" << std::hex << code;
            // One line height for the whole font: text lines centre every glyph on the line.
            if (lineHeight < 0)
                lineHeight = c.y1 - c.y0;
            EXPECT_EQ(c.y1 - c.y0, lineHeight) << name << " U+" << std::hex << code;
            for (Int y = c.y0; y < c.y1; ++y)
                for (Int x = c.x0; x < c.x1; ++x)
                    ASSERT_EQ(owner[static_cast<size_t>(y) * image.width + x]++, 0)
                        << name << " U+" << std::hex << code;
            for (Int x = c.x0 - 1; x <= c.x1; ++x)
                ASSERT_EQ(alpha(x, c.y0 - 1) | alpha(x, c.y1), 0) << name << " U+" << std::hex << code;
            for (Int y = c.y0; y < c.y1; ++y)
                ASSERT_EQ(alpha(c.x0 - 1, y) | alpha(c.x1, y), 0) << name << " U+" << std::hex << code;
        }
    }
}

TEST_P(BakedFonts, GlyphsSitOnOneBaselineCentredInTheirAdvance)
{
    for (const auto& [name, font] : fonts)
    {
        // Letters standing on the baseline end on the same row; descenders go below it.
        const Int baseline = lowestInk(cell(font.glyphs.at('H')));
        for (UInt code : {UInt('x'), UInt('A'), UInt(0xE9), UInt(0x416), UInt(0x436), UInt(0x5D0)})
            EXPECT_EQ(lowestInk(cell(font.glyphs.at(code))), baseline) << name << " U+" << std::hex << code;
        EXPECT_GT(lowestInk(cell(font.glyphs.at('g'))), baseline) << name;
        EXPECT_EQ(lowestInk(cell(font.glyphs.at(' '))), -1) << name;

        // A symmetric letter's ink is centred in its cell, which is centred on the middle of the advance.
        const sCell h = cell(font.glyphs.at('H'));
        Int inkLeft = h.x1, inkRight = h.x0;
        for (Int y = h.y0; y < h.y1; ++y)
            for (Int x = h.x0; x < h.x1; ++x)
                if (alpha(x, y) > 0)
                {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x + 1);
                }
        EXPECT_LE(std::abs((inkLeft + inkRight) - (h.x0 + h.x1)), 2) << name;
        const Float advance = font.glyphs.at('H').advance * static_cast<Float>(image.width);
        EXPECT_GE(advance, static_cast<Float>(inkRight - inkLeft)) << name;
    }
    // The image is white; the coverage is the alpha.
    for (UInt y = 0; y < image.height; y += 7)
        for (UInt x = 0; x < image.width; x += 3)
            ASSERT_EQ(image.row(y)[x * 4] & image.row(y)[x * 4 + 1] & image.row(y)[x * 4 + 2], 255);
}

INSTANTIATE_TEST_SUITE_P(EachSet, BakedFonts, ::testing::ValuesIn(bakes),
                         [](const ::testing::TestParamInfo<sBake>& info) { return String(info.param.name); });

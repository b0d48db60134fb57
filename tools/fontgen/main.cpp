// Bakes the game's bitmap fonts from scalable font files through FreeType. Usage:
//   fontgen <data folder> <test data folder> <regular face file> <bold face file>
// Writes into <data folder>/fonts/ the fonts the game shows, and into <test data folder>/fonts/ every font, those
// only tests show among them, as a set of its own laid over the game's: one ".fnt" file per font (character ranges and
// one record of texture coordinates per glyph), the image holding every font's glyphs ("fonts.png", white with the
// coverage as alpha) and its atlas description ("fonts.atlas", one frame per font, named as the font). A text line
// names the font file as its "Font" and "fonts/fonts.atlas:<font>" (or the plain "fonts/fonts.png") as its "Texture".
//
// Text lines place every glyph centred on the middle of its advance and centred vertically on the line, so each
// glyph cell is symmetric about the middle of the advance and spans the font's whole line height (ascent above
// the baseline, descent below it); the glyph's ink lies inside it at its bearing. Cells are 2 pixels apart,
// so filtering never reaches a neighbour. The image is a power of two on both sides, so every coordinate is
// exact as a 32-bit float. The same inputs give the same bytes.
#include "tools/support/encodePng.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

enum class eFace
{
    regular,
    bold,
};

struct sFontStyle
{
    const char* name;
    eFace face;
    int pixels;
    // False for a font only tests show: it stays out of the game's data folder.
    bool shipped;
};

// The sizes the screens use: small print, body text, and the bold caption of buttons; the tests' screens also
// write titles.
constexpr sFontStyle fontStyles[] = {
    {"sans16", eFace::regular, 16, true},
    {"sans24", eFace::regular, 24, true},
    {"sans36", eFace::regular, 36, false},
    {"sansbold28", eFace::bold, 28, true},
};

struct sCharRange
{
    char16_t first;
    char16_t last;
};

// The characters baked, where the face has them: Basic Latin, Latin-1, Latin Extended-A, Cyrillic (without its
// combining marks, which a text line cannot combine), the Hebrew letters for right-to-left texts, and common
// punctuation and signs. U+00A0 is left out on purpose: text lines treat it as a space, and a glyph for it
// would give letter mode a spare letter.
constexpr sCharRange charSet[] = {
    {0x0020, 0x007E}, {0x00A1, 0x00FF}, {0x0100, 0x017F}, {0x0400, 0x0482}, {0x048A, 0x04FF},
    {0x05D0, 0x05EA}, {0x2013, 0x2014}, {0x2018, 0x201A}, {0x201C, 0x201E}, {0x2022, 0x2022},
    {0x2026, 0x2026}, {0x2039, 0x203A}, {0x20AC, 0x20AC}, {0x2116, 0x2116}, {0x2122, 0x2122},
};

constexpr int imageWidth = 2048;
constexpr int maxImageHeight = 4096;
constexpr int gap = 2;

struct sGlyph
{
    char16_t code = 0;
    int advance = 0;
    // The cell, in pixels relative to the pen: from cellLeft to cellLeft + cellWidth.
    int cellLeft = 0;
    int cellWidth = 0;
    // The ink: its offset in the cell and its coverage rows.
    int inkX = 0;
    int inkY = 0;
    int inkWidth = 0;
    int inkHeight = 0;
    std::vector<std::uint8_t> ink;
    // Where the cell lies in the image.
    int x = 0;
    int y = 0;
};

struct sFont
{
    const sFontStyle* style = nullptr;
    int ascent = 0;
    int descent = 0;
    int lineHeight = 0;
    std::vector<sGlyph> glyphs;
    // The rows of the image this font's cells occupy.
    int top = 0;
    int bottom = 0;
};

[[noreturn]] void fail(const std::string& message)
{
    throw std::runtime_error(message);
}

void check(FT_Error error, const std::string& what)
{
    if (error != 0)
        fail(what + " failed (FreeType error " + std::to_string(error) + ")");
}

int roundedPixels(FT_Pos value)
{
    return static_cast<int>((value + 32) >> 6);
}

sFont renderFont(FT_Library library, const sFontStyle& style, const std::string& faceFile)
{
    FT_Face face = nullptr;
    check(FT_New_Face(library, faceFile.c_str(), 0, &face), "Opening " + faceFile);
    sFont font;
    font.style = &style;
    try
    {
        check(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(style.pixels)), "Setting the size");
        font.ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
        font.descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
        for (const sCharRange& range : charSet)
            for (char32_t code = range.first; code <= range.last; ++code)
            {
                if (FT_Get_Char_Index(face, code) == 0)
                    continue;
                check(FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT),
                      "Rendering U+" + std::to_string(static_cast<unsigned>(code)));
                const FT_GlyphSlot slot = face->glyph;
                const FT_Bitmap& bitmap = slot->bitmap;
                if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.width != 0)
                    fail("Unexpected pixel mode");
                sGlyph glyph;
                glyph.code = static_cast<char16_t>(code);
                glyph.advance = roundedPixels(slot->advance.x);
                glyph.inkWidth = static_cast<int>(bitmap.width);
                glyph.inkHeight = static_cast<int>(bitmap.rows);
                const int bearing = slot->bitmap_left;
                // Symmetric about the middle of the advance and wide enough for the ink.
                glyph.cellLeft = std::min(bearing, glyph.advance - (bearing + glyph.inkWidth));
                if (glyph.inkWidth == 0)
                    glyph.cellLeft = std::min(0, glyph.advance);
                glyph.cellWidth = glyph.advance - 2 * glyph.cellLeft;
                if (glyph.cellWidth <= 0)
                    continue;
                glyph.inkX = bearing - glyph.cellLeft;
                glyph.inkY = -slot->bitmap_top; // relative to the baseline for now
                glyph.ink.resize(static_cast<std::size_t>(glyph.inkWidth) * glyph.inkHeight);
                for (int row = 0; row < glyph.inkHeight; ++row)
                    std::memcpy(glyph.ink.data() + static_cast<std::size_t>(row) * glyph.inkWidth,
                                bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch,
                                static_cast<std::size_t>(glyph.inkWidth));
                if (glyph.inkHeight > 0)
                {
                    font.ascent = std::max(font.ascent, slot->bitmap_top);
                    font.descent = std::max(font.descent, glyph.inkHeight - slot->bitmap_top);
                }
                font.glyphs.push_back(std::move(glyph));
            }
    }
    catch (...)
    {
        FT_Done_Face(face);
        throw;
    }
    FT_Done_Face(face);
    font.lineHeight = font.ascent + font.descent;
    for (sGlyph& glyph : font.glyphs)
        glyph.inkY += font.ascent;
    return font;
}

// Places the cells of each font in rows of its own block; the blocks follow one another down the image.
int placeCells(std::vector<sFont>& fonts)
{
    int y = gap;
    for (sFont& font : fonts)
    {
        font.top = y - gap / 2;
        int x = gap;
        for (sGlyph& glyph : font.glyphs)
        {
            if (x + glyph.cellWidth + gap > imageWidth)
            {
                x = gap;
                y += font.lineHeight + gap;
            }
            glyph.x = x;
            glyph.y = y;
            x += glyph.cellWidth + gap;
        }
        y += font.lineHeight + gap;
        font.bottom = y - gap / 2;
    }
    // The image ends with the last block, its half gap included: the gap that would start another block would
    // only double the image (and what the game decodes and keeps on the device) when a set just fills a power of two.
    const int used = fonts.empty() ? 1 : fonts.back().bottom;
    int height = 1;
    while (height < used)
        height *= 2;
    if (height > maxImageHeight)
        fail("The glyphs do not fit a " + std::to_string(imageWidth) + " x " + std::to_string(maxImageHeight) +
             " image");
    return height;
}

void writeU16(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void writeU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

void writeF32(std::vector<std::uint8_t>& out, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    writeU32(out, bits);
}

void writeFile(const fs::path& path, const void* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out)
        fail("Writing " + path.string() + " failed");
}

// The font file: signature, ranges (maximal runs of consecutive characters), then one record per glyph:
// left, top, right, bottom, advance, as fractions of the image, top and bottom measured from its bottom edge.
std::vector<std::uint8_t> makeFontFile(const sFont& font, int height)
{
    struct sRun
    {
        unsigned first, last, index;
    };
    std::vector<sRun> runs;
    for (std::size_t i = 0; i < font.glyphs.size(); ++i)
    {
        const unsigned code = font.glyphs[i].code;
        if (!runs.empty() && runs.back().last + 1 == code)
            runs.back().last = code;
        else
            runs.push_back({code, code, static_cast<unsigned>(i)});
    }
    if (font.glyphs.size() > 0xFFFF)
        fail("Too many glyphs");

    std::vector<std::uint8_t> out;
    writeU32(out, 0x666F6E74);
    writeU32(out, static_cast<std::uint32_t>(runs.size()));
    for (const sRun& run : runs)
    {
        writeU16(out, run.first);
        writeU16(out, run.last);
        writeU16(out, run.index);
    }
    writeU32(out, static_cast<std::uint32_t>(font.glyphs.size()));
    const float w = static_cast<float>(imageWidth);
    const float h = static_cast<float>(height);
    for (const sGlyph& glyph : font.glyphs)
    {
        writeF32(out, static_cast<float>(glyph.x) / w);
        writeF32(out, 1.0f - static_cast<float>(glyph.y) / h);
        writeF32(out, static_cast<float>(glyph.x + glyph.cellWidth) / w);
        writeF32(out, 1.0f - static_cast<float>(glyph.y + font.lineHeight) / h);
        writeF32(out, static_cast<float>(glyph.advance) / w);
    }
    return out;
}

// White everywhere, the coverage as alpha: the line's colour tints the glyphs.
std::vector<std::uint8_t> makeImage(const std::vector<sFont>& fonts, int height)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(imageWidth) * height * 4, 0);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    for (const sFont& font : fonts)
        for (const sGlyph& glyph : font.glyphs)
            for (int row = 0; row < glyph.inkHeight; ++row)
                for (int column = 0; column < glyph.inkWidth; ++column)
                {
                    const int x = glyph.x + glyph.inkX + column;
                    const int y = glyph.y + glyph.inkY + row;
                    if (x < glyph.x || x >= glyph.x + glyph.cellWidth || y < glyph.y || y >= glyph.y + font.lineHeight)
                        fail("A glyph's ink leaves its cell");
                    rgba[(static_cast<std::size_t>(y) * imageWidth + x) * 4 + 3] =
                        glyph.ink[static_cast<std::size_t>(row) * glyph.inkWidth + column];
                }
    return rgba;
}

void writeImage(const fs::path& path, const std::vector<std::uint8_t>& rgba, int height)
{
    std::string error;
    if (!writePng(
            path,
            {rgba.data(), static_cast<std::uint32_t>(imageWidth), static_cast<std::uint32_t>(height), ePngPixels::rgba},
            &error))
        fail("Writing " + path.string() + " failed: " + error);
}

// The atlas description: the image's path in the data folder and one frame per font block.
std::string makeAtlas(const std::vector<sFont>& fonts, const std::string& imagePath)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<atlas texture=\"" + imagePath + "\">\n";
    for (const sFont& font : fonts)
    {
        const int rows = font.bottom - font.top;
        text += "  <frame id=\"" + std::string(font.style->name) + "\" rotated=\"0\" rect=\"0," +
                std::to_string(font.top) + "," + std::to_string(imageWidth - 1) + "," +
                std::to_string(font.bottom - 1) + "\" source_size=\"" + std::to_string(imageWidth) + "," +
                std::to_string(rows) + "\" source_offset=\"0,0\"/>\n";
    }
    text += "</atlas>\n";
    return text;
}

// Writes one set of fonts into the folder: their files, the image holding their glyphs and its atlas.
void writeFonts(const fs::path& folder, std::vector<sFont> fonts)
{
    const int height = placeCells(fonts);
    fs::create_directories(folder);
    for (const sFont& font : fonts)
    {
        const std::vector<std::uint8_t> bytes = makeFontFile(font, height);
        writeFile(folder / (std::string(font.style->name) + ".fnt"), bytes.data(), bytes.size());
        const sGlyph* space = nullptr;
        for (const sGlyph& glyph : font.glyphs)
            if (glyph.code == u' ')
                space = &glyph;
        std::printf("%s: %zu glyphs, line height %d, space advance %d\n", font.style->name, font.glyphs.size(),
                    font.lineHeight, space != nullptr ? space->advance : 0);
    }
    writeImage(folder / "fonts.png", makeImage(fonts, height), height);
    const std::string atlas = makeAtlas(fonts, "fonts/fonts.png");
    writeFile(folder / "fonts.atlas", atlas.data(), atlas.size());
}

int run(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "Usage: fontgen <data folder> <test data folder> <regular face file> <bold face file>\n");
        return 2;
    }
    const std::string faces[] = {argv[3], argv[4]};

    FT_Library library = nullptr;
    check(FT_Init_FreeType(&library), "Starting FreeType");
    std::vector<sFont> fonts;
    try
    {
        for (const sFontStyle& style : fontStyles)
            fonts.push_back(renderFont(library, style, faces[static_cast<int>(style.face)]));
    }
    catch (...)
    {
        FT_Done_FreeType(library);
        throw;
    }
    FT_Done_FreeType(library);

    std::vector<sFont> shipped;
    std::copy_if(fonts.begin(), fonts.end(), std::back_inserter(shipped),
                 [](const sFont& font) { return font.style->shipped; });
    writeFonts(fs::path(argv[1]) / "fonts", std::move(shipped));
    writeFonts(fs::path(argv[2]) / "fonts", std::move(fonts));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try
    {
        return run(argc, argv);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "fontgen: %s\n", error.what());
        return 1;
    }
}

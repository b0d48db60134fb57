/*
 * Tests the font loader through the resource cache. makeFont builds a font file's bytes in memory:
 * a signature word, the character ranges, then records of five floats each. The test world writes
 * these bytes into the data folder and getFont reads them back. The tests check glyph lookup
 * across ranges and which of two ranges ending on the same character wins. They also check the
 * refusal of damaged files and the fonts the test world generates. Each font taken from the cache
 * is released after use.
 */
#include "engine/text/cFont.h"

#include "engine/core/Guard.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/utf.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Appends values low byte first, so the file's layout does not depend on the machine's byte order.
struct sFontBytes
{
    std::vector<Byte> bytes;
    void u16(UInt16 v)
    {
        bytes.push_back(static_cast<Byte>(v));
        bytes.push_back(static_cast<Byte>(v >> 8));
    }
    void u32(UInt v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<Byte>(v >> (8 * i)));
    }
    void f32(Float v)
    {
        UInt bits;
        // memcpy moves the float's bits unchanged into an integer, which u32 then writes.
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
};

// Ranges (first, last, index) and count records whose left edge is the record number.
std::vector<Byte> makeFont(std::initializer_list<cFont::sRange> ranges, UInt records)
{
    sFontBytes font;
    font.u32(0x666F6E74);
    font.u32(static_cast<UInt>(ranges.size()));
    for (const auto& range : ranges)
    {
        font.u16(range.first);
        font.u16(range.last);
        font.u16(range.index);
    }
    font.u32(records);
    // Record i has left edge i, so a glyph's left edge names its record: record 33 has left 33.
    for (UInt i = 0; i < records; ++i)
        for (Float value : {Float(i), 0.75f, Float(i) + 0.5f, 0.5f, 0.1f})
            font.f32(value);
    return font.bytes;
}

// Gives -1 when no glyph is found, which never equals a record number.
Float recordOf(const cFont& font, char16_t c)
{
    auto coord = font.getCharCoord(c);
    return coord ? coord->left : -1.0f;
}

} // namespace

TEST(Font, GlyphLookupAcrossRanges)
{
    cTestWorld world;
    // 'A' is 0x41 - 0x20 = 33 into the first range, and U+0430 is 0x430 - 0x410 = 32 past index
    // 95, so record 127. Its 159 records are 95 + 64, enough to cover both ranges.
    auto bytes = makeFont({{0x20, 0x7E, 0}, {0x410, 0x44F, 95}}, 159);
    world.writeData("fonts/test.fnt", String(bytes.begin(), bytes.end()));
    world.withFiles().start();
    cResourceManager& cache = world.cache();
    // The mixed-case name still finds the file written as fonts/test.fnt.
    cFont* font = cache.getFont("Fonts/Test.FNT");
    EXPECT_FLOAT_EQ(recordOf(*font, u'A'), 33);
    EXPECT_FLOAT_EQ(recordOf(*font, u'\u0430'), 127);
    // 0x7F lies just past the first range, 0x400 just before the second and 0x500 after it.
    EXPECT_FALSE(font->isCharAvail(0x7F));
    EXPECT_FALSE(font->isCharAvail(0x400));
    EXPECT_FALSE(font->isCharAvail(0x500));
    EXPECT_EQ(font->getType(), RT_FONT);
    font->release();
}

TEST(Font, LaterRangeWithTheSameLastCharacterWinsAndBadFilesAreRefused)
{
    cTestWorld world;
    // Both ranges end at 'Z' and the later one wins: 'P' is record 10 + 0, and 'A', outside that
    // range, has no glyph.
    auto twice = makeFont({{0x41, 0x5A, 0}, {0x50, 0x5A, 10}}, 40);
    // 26 characters but only 3 records: 'C' is record 2, the last one.
    auto pastTable = makeFont({{0x41, 0x5A, 0}}, 3);
    auto truncated = makeFont({{0x41, 0x5A, 0}}, 30);
    // Each record is 20 bytes, so cutting 7 bytes leaves the last record incomplete.
    truncated.resize(truncated.size() - 7);
    auto wrongSignature = makeFont({}, 0);
    // Changing the first byte spoils the signature.
    wrongSignature[0] = 'x';
    world.writeData("a.fnt", String(twice.begin(), twice.end()));
    world.writeData("b.fnt", String(pastTable.begin(), pastTable.end()));
    world.writeData("c.fnt", String(truncated.begin(), truncated.end()));
    world.writeData("d.fnt", String(wrongSignature.begin(), wrongSignature.end()));
    world.writeData("e.fnt", "");
    world.withFiles().start();
    cResourceManager& cache = world.cache();

    cFont* font = cache.getFont("a.fnt");
    EXPECT_FLOAT_EQ(recordOf(*font, u'P'), 10);
    EXPECT_FALSE(font->isCharAvail(u'A'));
    font->release();

    font = cache.getFont("b.fnt");
    EXPECT_TRUE(font->isCharAvail(u'C'));
    EXPECT_FALSE(font->isCharAvail(u'D')) << "glyphs past the table are missing";
    font->release();

    for (const char* name : {"c.fnt", "d.fnt", "e.fnt"})
    {
        try
        {
            cache.getFont(name);
            ADD_FAILURE() << name;
        }
        catch (const Engine::cTrace& trace)
        {
            // The message must open the trace, not merely appear in it.
            EXPECT_EQ(String(trace).rfind("Specified resourse (" + String(name) + ") is not font.", 0), 0u) << trace;
        }
    }
}

TEST(Font, TheBakedFontsRead)
{
    cTestWorld world;
    world.writeGeneratedData();
    world.withFiles().start();
    cResourceManager& cache = world.cache();
    for (const char* name : {"fonts/sans16.fnt", "fonts/sans24.fnt", "fonts/sans36.fnt", "fonts/sansbold28.fnt"})
    {
        cFont* font = cache.getFont(name);
        // Each generated font covers Latin letters, digits, accented Latin, Cyrillic and the euro
        // sign.
        for (char16_t c : WString(u"Az09\u00e9\u0416\u044f\u20ac"))
        {
            EXPECT_TRUE(font->isCharAvail(c)) << name << " " << int(c);
        }
        auto glyph = font->getCharCoord(u'H');
        ASSERT_TRUE(glyph);
        EXPECT_GT(glyph->top, glyph->bottom);
        EXPECT_GT(glyph->advance, 0.0f);
        font->release();
    }
}

#include "engine/text/utf.h"

#include <gtest/gtest.h>

TEST(Utf, EncodesEveryUnitAlone)
{
    struct Case
    {
        WString units;
        String bytes;
    };
    const Case cases[] = {
        {u"A", "A"},
        {u"\u00e9", "\xC3\xA9"},
        {u"\u07ff", "\xDF\xBF"},
        {u"\u20ac", "\xE2\x82\xAC"},
        {u"\uffff", "\xEF\xBF\xBF"},
        {WString{char16_t(0xD83D), char16_t(0xDE00)}, "\xED\xA0\xBD\xED\xB8\x80"}, // halves, not combined
        {WString(u"a\0b", 3), "ab"},                                               // a zero unit is dropped
        {u"", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(wstringToUtf8(c.units), c.bytes);
        EXPECT_EQ(utf16ToUtf8(c.units.size(), c.units.data()), c.bytes);
    }
}

TEST(Utf, DecodesLeniently)
{
    struct Case
    {
        String bytes;
        WString units;
    };
    const Case cases[] = {
        {"\xC3\xA9\xE2\x82\xAC", u"\u00e9\u20ac"},
        {"\xED\xA0\xBD\xED\xB8\x80", WString{char16_t(0xD83D), char16_t(0xDE00)}},
        {"\xF0\x9F\x98\x80", WString(1, char16_t(0xF600))}, // four bytes: the low 16 bits of the code point
        {"\xEF\xBB\xBF"
         "A",
         u"A"}, // the signature is skipped
        {"\xEF\xBB\xBF\xEF\xBB\xBF"
         "A",
         u"\ufeffA"}, // a second one is text
        {"\xEF\xBB\xBF", u""},
        {"A\xC3", u"A"},                                     // a cut-off sequence is dropped
        {"\x80", WString(1, char16_t(0x80))},                // a lone trail byte stands for itself
        {"\xC1\x81", u"A"},                                  // overlong forms are not rejected
        {"\xFF\xFF\xFF\xFF\xFF\xFF", WString(1, u'\ufffd')}, // lead bytes beyond F7 end the text
        {"\xF8\x80", u""},
        {"", u""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(utf8ToWString(c.bytes), c.units) << testing::PrintToString(c.bytes);
        EXPECT_EQ(utf8ToUtf16(c.bytes.size(), c.bytes.data()), c.units);
    }
}

TEST(Utf, EveryUnitRoundTrips)
{
    WString all;
    for (UInt unit = 1; unit <= 0xFFFF; ++unit)
        if (unit != 0xFEFF)
            all.push_back(static_cast<char16_t>(unit));
    EXPECT_EQ(utf8ToWString(wstringToUtf8(all)), all);
    // A leading U+FEFF written without the signature is taken for one.
    EXPECT_EQ(utf8ToWString(wstringToUtf8(u"\ufeffx")), u"x");
}

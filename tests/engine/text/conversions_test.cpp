/*
 * Checks the text conversions against fixed inputs: integers to narrow and wide text, narrowing
 * through the code page, widening, in-place replacement, and UTF-8 encoding and decoding. The
 * tests share no state.
 */
#include "engine/text/conversions.h"
#include "engine/text/utf.h"

#include <gtest/gtest.h>

TEST(Conversions, IntegersToText)
{
    EXPECT_EQ(toString(0), "0");
    EXPECT_EQ(toString(-15), "-15");
    EXPECT_EQ(toWString(123), u"123");
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would not give the smallest Int.
    EXPECT_EQ(toString(-2147483647 - 1), "-2147483648");
}

TEST(Conversions, Narrowing)
{
    struct Case
    {
        WString in;
        String out;
    };
    const Case cases[] = {
        {u"", ""},
        {u"Caf\u00e9", "Caf\xe9"},
        {u"\u20ac5", "\x80"
                     "5"},             // the whole text goes through the code page
        {u"\u0416x\u00e9", "?x\xe9"},  // a character the code page lacks
        {WString(u"ab\0cd", 5), "ab"}, // ends at an embedded zero
    };
    for (const auto& c : cases)
        EXPECT_EQ(toString(c.in), c.out);

    // Text that needs the code page is cut to 255 characters, while 5000 plain letters keep their
    // full length.
    WString longText(300, u'\u20ac');
    EXPECT_EQ(toString(longText).size(), 255u);
    WString longLatin(5000, u'a');
    EXPECT_EQ(toString(longLatin).size(), 5000u);
}

TEST(Conversions, Widening)
{
    EXPECT_EQ(toWString(String("A\xe9")), u"A\u00e9");
    EXPECT_EQ(toWString(String("x\0y", 3)), u"x");
    EXPECT_EQ(toWString(static_cast<const char*>(nullptr)), u"");
}

TEST(Conversions, ReplaceAll)
{
    struct Case
    {
        WString text, search, replacement, expected;
    };
    // Matching resumes after each replaced part, so "aaa" gives "ba", and inserted text is never
    // searched again. An empty search changes nothing.
    const Case cases[] = {
        {u"aaa", u"aa", u"b", u"ba"},          {u"aa", u"a", u"aa", u"aaaa"}, {u"score %d", u"%d", u"12", u"score 12"},
        {u"nothing", u"%e", u"1", u"nothing"}, {u"abc", u"", u"x", u"abc"},
    };
    // Taken by value because replaceAll edits the text in place and the cases are const.
    for (auto c : cases)
    {
        replaceAll(c.text, c.search, c.replacement);
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(Utf, EncodeAndDecode)
{
    EXPECT_EQ(wstringToUtf8(u"\u00e9\u20ac"), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(utf8ToWString("\xC3\xA9\xE2\x82\xAC"), u"\u00e9\u20ac");
    // The two halves of a surrogate pair are encoded as three bytes each and are not combined.
    const char16_t pair[] = {0xD83D, 0xDE00};
    String encoded = utf16ToUtf8(2, pair);
    EXPECT_EQ(encoded, "\xED\xA0\xBD\xED\xB8\x80");
    EXPECT_EQ(utf8ToWString(encoded), WString(pair, 2));
    // A four-byte sequence keeps only the low 16 bits of its code point.
    EXPECT_EQ(utf8ToWString("\xF0\x9F\x98\x80"), WString(1, char16_t(0xF600)));
    EXPECT_EQ(utf8ToWString("\xEF\xBB\xBF"
                            "A"),
              u"A");
    EXPECT_EQ(utf8ToWString("A\xC3"), u"A");
    EXPECT_EQ(utf8ToWString("\x80"), WString(1, char16_t(0x80)));
    EXPECT_EQ(wstringToUtf8(WString(u"a\0b", 3)), "ab");
    EXPECT_EQ(utf8ToWString("\xFF\xFF\xFF\xFF\xFF\xFF"), WString(1, u'\uFFFD'));
}

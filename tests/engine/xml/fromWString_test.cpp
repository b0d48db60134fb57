/*
 * Tests that fromWString turns wide text into a value of the target's type, and that text it
 * cannot read leaves the starting value in place. Each test holds a table of texts and expected
 * results and runs it through the local read helper with one fixed start (7, 3.0, 9, or a set
 * colour). A result equal to that start therefore shows the text was refused. The cases cover
 * signed and unsigned integers with hex, booleans, floating point with its range limits, vectors
 * and rectangles, packed hex colours, and narrow and wide strings.
 */
#include "engine/xml/fromWString.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Reads the text into a target that starts at the given value.
template <class T> T read(const WString& text, T start)
{
    // The value checked is whatever fromWString returns for a target that held start, so any
    // refusal shows up as start coming back unchanged.
    return fromWString(text, start);
}

// Turns a 0..255 channel into the 0..1 range the colour cases expect: byte(128) is 128 * (1/255),
// about 0.502.
constexpr Float byte(UInt value)
{
    return static_cast<Float>(value) * (1.0f / 255.0f);
}

} // namespace

TEST(FromWString, SignedIntegers)
{
    struct Case
    {
        WString text;
        Int expected;
    };
    // Leading whitespace is skipped and anything after the digits is ignored, so "1.9" reads as 1.
    // A sign with a gap after it, empty text, and a value one past the Int range all give back the
    // start of 7.
    const Case cases[] = {
        {u"", 7},
        {u"42", 42},
        {u"  42xyz", 42},
        {u"xyz", 7},
        {u"-17", -17},
        {u"+5", 5},
        {u"\t\n 3", 3},
        {u"- 3", 7},
        {u"2147483647", 2147483647},
        {u"-2147483648", INT32_MIN},
        {u"2147483648", 7},
        {u"99999999999999999999999", 7},
        {u"1.9", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read<Int>(c.text, 7), c.expected) << testing::PrintToString(c.text);

    // The same range rule holds at 64 bits: both limits are read, and one past the maximum is
    // refused.
    EXPECT_EQ(read<LongLong>(u"-9223372036854775808", 7), INT64_MIN);
    EXPECT_EQ(read<LongLong>(u"9223372036854775807", 7), INT64_MAX);
    EXPECT_EQ(read<LongLong>(u"9223372036854775808", 7), 7);
}

TEST(FromWString, UnsignedIntegers)
{
    struct Case
    {
        WString text;
        UInt expected;
    };
    // Hex is read only with a lowercase "0x" at the very start. "0X1F" and " 0x1F" stop after the
    // 0 and give 0, while a space after the prefix is skipped ("0x 1f" gives 31). "-1" wraps to
    // the largest UInt, and a bare "0x" or more than 32 bits is refused.
    const Case cases[] = {
        {u"", 7},
        {u"4294967295", 4294967295u},
        {u"4294967296", 7},
        {u"-1", 4294967295u},
        {u"0x1F", 31},
        {u"0X1F", 0},
        {u" 0x1F", 0},
        {u"1F", 1},
        {u"0x 1f", 31},
        {u"0xFFFFFFFF", 4294967295u},
        {u"0x100000000", 7},
        {u"0x", 7},
        {u"abc", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read<UInt>(c.text, 7), c.expected) << testing::PrintToString(c.text);

    // The range is that of the target type: for UInt16, "-1" wraps to 65535 and 65536 is refused.
    EXPECT_EQ(read<UInt16>(u"-1", 7), 65535);
    EXPECT_EQ(read<UInt16>(u"65535", 7), 65535);
    EXPECT_EQ(read<UInt16>(u"65536", 7), 7);

    UInt decimal = 7;
    // The decimal reader succeeds on "0x1F" but takes only the leading 0, so it never treats the
    // prefix as hex.
    EXPECT_TRUE(TextValue::readUnsignedDecimal(u"0x1F", decimal));
    EXPECT_EQ(decimal, 0u);
}

TEST(FromWString, Booleans)
{
    struct Case
    {
        WString text;
        Bool start;
        Bool expected;
    };
    // Booleans are read as numbers, and any nonzero value gives true ("01", "+1", "2"). The words
    // "true", "false" and "yes" are refused, so each of them gives back its start, as empty text
    // does.
    const Case cases[] = {
        {u"1", false, true},  {u"0", true, false},     {u"01", false, true},
        {u"+1", false, true}, {u"true", false, false}, {u"false", true, true},
        {u"2", true, true},   {u"yes", false, false},  {u"", true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read<Bool>(c.text, c.start), c.expected) << testing::PrintToString(c.text);
}

TEST(FromWString, FloatingPoint)
{
    struct Case
    {
        WString text;
        Double expected;
    };
    // Trailing text is ignored, and an exponent with no digits is dropped ("1e" gives 1). A comma
    // ends the number. "inf", "nan" and "." are refused. An exponent too small gives 0, but one
    // too large keeps the start of 3.0.
    const Case cases[] = {
        {u"0.5", 0.5},    {u"  -2.25e2x", -225.0}, {u".5", 0.5}, {u"5.", 5.0}, {u"1e", 1.0},  {u"1e+3", 1000},
        {u"+7", 7},       {u"1,5", 1.0},           {u"x", 3.0},  {u"", 3.0},   {u"inf", 3.0}, {u"nan", 3.0},
        {u"1e-999", 0.0}, {u"1e999", 3.0},         {u".", 3.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read<Double>(c.text, 3.0), c.expected) << testing::PrintToString(c.text);

    EXPECT_EQ(read<Float>(u"0.1", 3.0f), 0.1f);
    // The range check uses the target's own type: 1e39 is refused for Float but read for Double,
    // and -1e-50 comes out as a Float zero.
    EXPECT_EQ(read<Float>(u"1e39", 3.0f), 3.0f); // too large for a Float
    EXPECT_EQ(read<Float>(u"-1e-50", 3.0f), 0.0f);
    EXPECT_EQ(read<Double>(u"1e39", 3.0), 1e39);
    Float narrow = 2.0f;
    // The narrow-string fromString skips leading spaces in the same way and reads the exponent:
    // 1.5e1 gives 15.
    EXPECT_EQ(fromString("  1.5e1", narrow), 15.0f);
}

TEST(FromWString, Vectors)
{
    struct Case
    {
        WString text;
        Vector2 expected;
    };
    const Vector2 start(9, 9);
    // A separator of comma, space or semicolon must follow a component at once, though spaces
    // after it are skipped ("1, 2" reads both, "1 ,2" stops after 1). Reading ends at the first
    // component it cannot take, and every component from there on keeps the start value of 9.
    const Case cases[] = {
        {u"0.5,0.25", {0.5f, 0.25f}},
        {u"0.5 0.25", {0.5f, 0.25f}},
        {u"1;2", {1, 2}},
        {u"1, 2", {1, 2}},
        {u"3", {3, 9}},
        {u"1 ,2", {1, 9}},
        {u"", {9, 9}},
        {u"x,2", {9, 9}},
        {u"1,", {1, 9}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read<Vector2>(c.text, start), c.expected) << testing::PrintToString(c.text);

    EXPECT_EQ(read<Vector3>(u"1,2,3", Vector3(9, 9, 9)), Vector3(1, 2, 3));
    EXPECT_EQ(read<Vector3>(u"1,2", Vector3(9, 9, 9)), Vector3(1, 2, 9));
    Rect rect{9, 9, 9, 9};
    // Rect components are space separated; "x" stops the read, so the last two keep 9.
    EXPECT_EQ(read<Rect>(u"1 2 3 4", rect), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(read<Rect>(u"1 2 x 4", rect), (Rect{1, 2, 9, 9}));
}

TEST(FromWString, Colours)
{
    struct Case
    {
        WString text;
        DXColor expected;
    };
    const DXColor start(0.1f, 0.2f, 0.3f, 0.5f);
    // Six hex digits set red, green and blue and keep the start alpha; eight digits are read as
    // alpha first. "0XFF" and "ff" are short values that set only blue. A '#', a colour word,
    // empty text or more than 32 bits gives back the start colour.
    const Case cases[] = {
        {u"FF8000", {1, byte(128), 0, 0.5f}},
        {u"80FF8000", {1, byte(128), 0, byte(128)}},
        {u"0xFF8000", {1, byte(128), 0, 0}}, // eight characters: the prefix counts, so alpha is read
        {u"0XFF", {0, 0, 1, 0.5f}},
        {u"ff", {0, 0, 1, 0.5f}},
        {u"#FF0000", start},
        {u"red", start},
        {u"", start},
        {u"1FFFFFFFF", start},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read<DXColor>(c.text, start), c.expected) << testing::PrintToString(c.text);
    // Confirms that the 1/255 product in byte rounds to exactly 1.0f at 255.
    EXPECT_EQ(byte(255), 1.0f);
}

TEST(FromWString, Texts)
{
    // A String target takes the first whitespace-delimited word after skipping leading spaces.
    // Text holding no word keeps "x", and the non-ASCII character U+00E9 is narrowed to the single
    // byte 0xE9. A WString target takes the whole text, spaces included, and only empty text keeps
    // the start.
    EXPECT_EQ(read<String>(u"  hello world", "x"), "hello");
    EXPECT_EQ(read<String>(u"   ", "x"), "x");
    EXPECT_EQ(read<String>(u"", "x"), "x");
    EXPECT_EQ(read<String>(u"caf\u00e9 bar", "x"), "caf\xe9");
    EXPECT_EQ(read<WString>(u" a b ", u"x"), u" a b ");
    EXPECT_EQ(read<WString>(u"", u"x"), u"x");
}

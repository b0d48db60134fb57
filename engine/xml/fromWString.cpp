/*
 * Reads XML texts, held as UTF-16 views, into numbers, colours, vectors and strings. Each public
 * fromWString writes its target only when the reading succeeds. readInteger collects a sign and a
 * saturated magnitude, and readSigned and readUnsigned then bound that magnitude to the target's
 * range. readNumber copies the numeric characters into a narrow String and hands it to
 * std::from_chars, sorting any out-of-range result into an overflow or an underflow. readFloat
 * narrows that result to single precision, and readFloats chains such readings for vectors and
 * rects.
 */
#include "engine/xml/fromWString.h"

#include "engine/text/conversions.h"

#include <cfloat>
#include <charconv>
#include <cstdint>

namespace
{

bool isBlank(char16_t c)
{
    // A space or the control characters 9 to 13 (tab, line feed, vertical tab, form feed, carriage
    // return).
    return c == u' ' || (c >= 9 && c <= 13);
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// -1 marks a character that is not a hex digit, and callers test for a value of zero or more.
int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

size_t skipBlanks(std::u16string_view text, size_t position)
{
    while (position < text.size() && isBlank(text[position]))
        ++position;
    return position;
}

// Blanks, an optional sign and decimal digits. The magnitude saturates above 2^64 - 1, which no target holds.
bool readInteger(std::u16string_view text, size_t& position, bool& negative, std::uint64_t& magnitude)
{
    // The position moves only on success. For " -42x" from 0 this gives negative true, magnitude
    // 42, and position 4 at the 'x'.
    size_t at = skipBlanks(text, position);
    negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        negative = text[at++] == u'-';
    size_t first = at;
    magnitude = 0;
    for (; at < text.size() && isDigit(text[at]); ++at)
    {
        std::uint64_t digit = text[at] - u'0';
        // The test keeps magnitude * 10 + digit from wrapping. A longer number sticks at
        // UINT64_MAX, which exceeds every maximum the callers pass, so it is rejected.
        magnitude = magnitude > (UINT64_MAX - digit) / 10 ? UINT64_MAX : magnitude * 10 + digit;
    }
    if (at == first)
        return false;
    position = at;
    return true;
}

bool readSigned(std::u16string_view text, std::int64_t minimum, std::int64_t maximum, std::int64_t& value)
{
    size_t position = 0;
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!readInteger(text, position, negative, magnitude))
        return false;
    if (negative)
    {
        // The bound is written as -(minimum + 1) + 1 so that negating INT64_MIN never overflows;
        // for INT32_MIN it is 2147483648. The value is built the same way, so magnitude 2^63 gives
        // INT64_MIN.
        if (magnitude > static_cast<std::uint64_t>(-(minimum + 1)) + 1)
            return false;
        value = magnitude == 0 ? 0 : -static_cast<std::int64_t>(magnitude - 1) - 1;
    }
    else
    {
        if (magnitude > static_cast<std::uint64_t>(maximum))
            return false;
        value = static_cast<std::int64_t>(magnitude);
    }
    return true;
}

// Unsigned: the magnitude must fit; a leading "-" negates modulo 2^width.
bool readUnsigned(std::u16string_view text, std::uint64_t maximum, std::uint64_t& value)
{
    size_t position = 0;
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!readInteger(text, position, negative, magnitude) || magnitude > maximum)
        return false;
    // The mask wraps a negative value to the target's width: "-1" read as a UInt16 gives 65535,
    // and "-5" read as a UInt gives 4294967291.
    value = negative ? (0 - magnitude) & maximum : magnitude;
    return true;
}

// A decimal number at the position: sign, digits with an optional ".", an optional exponent. Fails when no
// digit comes or the value is too large for a double; a value too small becomes 0.
bool readNumber(std::u16string_view text, size_t& position, double& value)
{
    size_t at = skipBlanks(text, position);
    // The narrow copy holds only ASCII digits, '-', '.' and 'e', as std::from_chars reads char and
    // rejects a leading '+', which is therefore dropped.
    String number;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
    {
        if (text[at] == u'-')
            number += '-';
        ++at;
    }
    Int integerDigits = 0;
    // leadExponent is the index of the first nonzero digit among all digits read, integer and
    // fraction together; it stays INT32_MIN while every digit is zero.
    Int leadExponent = INT32_MIN;
    for (; at < text.size() && isDigit(text[at]); ++at, ++integerDigits)
    {
        if (leadExponent == INT32_MIN && text[at] != u'0')
            leadExponent = integerDigits;
        number += static_cast<char>(text[at]);
    }
    Int fractionDigits = 0;
    if (at < text.size() && text[at] == u'.')
    {
        number += '.';
        for (++at; at < text.size() && isDigit(text[at]); ++at, ++fractionDigits)
        {
            if (leadExponent == INT32_MIN && text[at] != u'0')
                leadExponent = integerDigits + fractionDigits;
            number += static_cast<char>(text[at]);
        }
    }
    // "5." and ".5" are accepted, while "." or a sign alone is not a number.
    if (integerDigits + fractionDigits == 0)
        return false;
    Int exponent = 0;
    if (at < text.size() && (text[at] == u'e' || text[at] == u'E'))
    {
        // The exponent is taken only when a digit follows, so "2e" reads 2 and leaves the position
        // at the 'e'.
        size_t mark = at + 1;
        bool negative = false;
        if (mark < text.size() && (text[mark] == u'+' || text[mark] == u'-'))
            negative = text[mark++] == u'-';
        if (mark < text.size() && isDigit(text[mark]))
        {
            number += 'e';
            if (negative)
                number += '-';
            for (; mark < text.size() && isDigit(text[mark]); ++mark)
            {
                number += static_cast<char>(text[mark]);
                // The cap keeps the Int from overflowing on a long exponent, and a capped value
                // still gives the right sign of power below.
                if (exponent < 100000)
                    exponent = exponent * 10 + (text[mark] - u'0');
            }
            if (negative)
                exponent = -exponent;
            at = mark;
        }
    }
    auto outcome = std::from_chars(number.data(), number.data() + number.size(), value);
    if (outcome.ec == std::errc::result_out_of_range)
    {
        // The power of ten of the leading digit tells an overflow from an underflow.
        Int power = integerDigits - 1 - leadExponent + exponent;
        if (leadExponent != INT32_MIN && power > 0)
            return false;
        value = number[0] == '-' ? -0.0 : 0.0;
    }
    else if (outcome.ec != std::errc())
        return false;
    position = at;
    return true;
}

bool readFloat(std::u16string_view text, size_t& position, Float& value)
{
    double number = 0;
    size_t at = position;
    // Values beyond the float range fail instead of becoming infinite, and the caller's position
    // moves only on success.
    if (!readNumber(text, at, number) || number > FLT_MAX || number < -FLT_MAX)
        return false;
    value = static_cast<Float>(number);
    position = at;
    return true;
}

// Reads count floats with one separator character between each two; stops at the first failure.
void readFloats(std::u16string_view text, Float* const* targets, Int count)
{
    // Any single character separates two numbers, and readFloat skips blanks after it, so "1,2",
    // "1 2" and "1, 2" all read. With "3;x" the x component becomes 3 and y keeps its value.
    size_t position = 0;
    for (Int i = 0; i < count; ++i)
    {
        if (i > 0)
        {
            if (position >= text.size())
                return;
            ++position;
        }
        if (!readFloat(text, position, *targets[i]))
            return;
    }
}

} // namespace

namespace TextValue
{

Bool readUnsignedDecimal(std::u16string_view text, UInt& result)
{
    std::uint64_t value = 0;
    if (!readUnsigned(text, UINT32_MAX, value))
        return false;
    result = static_cast<UInt>(value);
    return true;
}

Bool readHexadecimal(std::u16string_view text, UInt& result)
{
    // The prefix is skipped only when a hex digit follows it, so "0x" alone reads the '0' and
    // gives 0.
    size_t at = skipBlanks(text, 0);
    if (at + 2 < text.size() && text[at] == u'0' && (text[at + 1] == u'x' || text[at + 1] == u'X') &&
        hexValue(text[at + 2]) >= 0)
        at += 2;
    size_t first = at;
    std::uint64_t value = 0;
    for (; at < text.size() && hexValue(text[at]) >= 0; ++at)
    {
        value = value * 16 + static_cast<std::uint64_t>(hexValue(text[at]));
        // value is at most 2^32 - 1 before it is multiplied by 16, so the 64-bit sum never wraps
        // before this check.
        if (value > UINT32_MAX)
            return false;
    }
    if (at == first)
        return false;
    result = static_cast<UInt>(value);
    return true;
}

Float channel(UInt packed, Int shift)
{
    constexpr Float scale = 1.0f / 255.0f;
    // For example, packed 0x80FF0000 with shift 24 takes byte 0x80 = 128 and gives 128/255, about
    // 0.502.
    return static_cast<Float>((packed >> shift) & 0xFFu) * scale;
}

} // namespace TextValue

Float& fromWString(std::u16string_view text, Float& result)
{
    size_t position = 0;
    // readFloat assigns the target only after every check passes, so a failure leaves result as it
    // was.
    if (!text.empty())
        readFloat(text, position, result);
    return result;
}

Double& fromWString(std::u16string_view text, Double& result)
{
    size_t position = 0;
    double value = 0;
    if (!text.empty() && readNumber(text, position, value))
        result = value;
    return result;
}

Int& fromWString(std::u16string_view text, Int& result)
{
    std::int64_t value = 0;
    if (!text.empty() && readSigned(text, INT32_MIN, INT32_MAX, value))
        result = static_cast<Int>(value);
    return result;
}

UInt& fromWString(std::u16string_view text, UInt& result)
{
    if (text.empty())
        return result;
    // Unlike readHexadecimal, this branch needs a lowercase "0x" at the very start, with no blanks
    // before it, and skips blanks after it. "0x1F" gives 31, while "0x" alone or "0x100000000"
    // leaves result unchanged.
    if (text.size() >= 2 && text[0] == u'0' && text[1] == u'x')
    {
        size_t at = skipBlanks(text, 2);
        size_t first = at;
        std::uint64_t value = 0;
        for (; at < text.size() && hexValue(text[at]) >= 0; ++at)
        {
            value = value * 16 + static_cast<std::uint64_t>(hexValue(text[at]));
            if (value > UINT32_MAX)
                return result;
        }
        if (at != first)
            result = static_cast<UInt>(value);
        return result;
    }
    TextValue::readUnsignedDecimal(text, result);
    return result;
}

LongLong& fromWString(std::u16string_view text, LongLong& result)
{
    std::int64_t value = 0;
    if (!text.empty() && readSigned(text, INT64_MIN, INT64_MAX, value))
        result = value;
    return result;
}

UInt16& fromWString(std::u16string_view text, UInt16& result)
{
    std::uint64_t value = 0;
    if (!text.empty() && readUnsigned(text, UINT16_MAX, value))
        result = static_cast<UInt16>(value);
    return result;
}

Bool& fromWString(std::u16string_view text, Bool& result)
{
    std::int64_t value = 0;
    // "1" gives true and "0" gives false. "2" leaves result unchanged, and " 1abc" gives true
    // because text after the number is ignored.
    if (!text.empty() && readSigned(text, INT32_MIN, INT32_MAX, value) && (value == 0 || value == 1))
        result = value == 1;
    return result;
}

Vector2& fromWString(std::u16string_view text, Vector2& result)
{
    Float* targets[] = {&result.x, &result.y};
    readFloats(text, targets, 2);
    return result;
}

Vector3& fromWString(std::u16string_view text, Vector3& result)
{
    Float* targets[] = {&result.x, &result.y, &result.z};
    readFloats(text, targets, 3);
    return result;
}

Rect& fromWString(std::u16string_view text, Rect& result)
{
    Float* targets[] = {&result.left, &result.top, &result.right, &result.bottom};
    readFloats(text, targets, 4);
    return result;
}

DXColor& fromWString(std::u16string_view text, DXColor& result)
{
    UInt value = 0;
    if (text.empty() || !TextValue::readHexadecimal(text, value))
        return result;
    result.r = TextValue::channel(value, 16);
    result.g = TextValue::channel(value, 8);
    result.b = TextValue::channel(value, 0);
    // The length counts blanks and the prefix: seven characters or more carry alpha.
    if (text.size() >= 7)
        result.a = TextValue::channel(value, 24);
    return result;
}

String& fromWString(std::u16string_view text, String& result)
{
    // The text is narrowed first, and then the first run of non-blanks is taken: "  ab cd" gives
    // "ab", and an all-blank text leaves result unchanged.
    String narrow = toString(WString(text));
    size_t first = 0;
    while (first < narrow.size() && isBlank(static_cast<unsigned char>(narrow[first])))
        ++first;
    size_t last = first;
    while (last < narrow.size() && !isBlank(static_cast<unsigned char>(narrow[last])))
        ++last;
    if (last > first)
        result = narrow.substr(first, last - first);
    return result;
}

WString& fromWString(std::u16string_view text, WString& result)
{
    // Blanks are kept, and any non-empty text replaces the target.
    if (!text.empty())
        result = text;
    return result;
}

Float& fromString(const String& text, Float& result)
{
    // The text is widened and read by the Float rule, with the same blanks, range and failure
    // behaviour.
    return fromWString(toWString(text), result);
}

/*
 * Turns floats and colours into the text the stores save: sixDigits with six significant digits in
 * the general format, shortest with the fewest digits that read back to the same value, and color
 * as packed ARGB hexadecimal. Each formats into a char buffer with std::to_chars and widens the
 * characters up to result.ptr.
 */
#include "engine/stores/valueText.h"

#include "engine/text/conversions.h"

#include <charconv>

namespace
{

WString widened(const char* first, const char* last)
{
    return toWString(String(first, last));
}

UInt channelByte(Float value)
{
    // Not-a-number counts as 0, like any value below the range.
    if (!(value > 0))
        return 0;
    if (value >= 1)
        return 255;
    // Rounds to nearest. Example: 0.5 * 255 + 0.5 = 128.0, which gives 128.
    return static_cast<UInt>(value * 255.0f + 0.5f);
}

} // namespace

namespace ValueText
{

WString sixDigits(Float value)
{
    char buffer[64];
    auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value), std::chars_format::general, 6);
    return widened(buffer, result.ptr);
}

WString shortest(Float value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return widened(buffer, result.ptr);
}

WString shortest(Double value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return widened(buffer, result.ptr);
}

WString color(const DXColor& value)
{
    // Example: a=1, r=1, g=0, b=0.5 packs to 0xFFFF0080 and gives "0xffff0080". to_chars writes no
    // leading zeros, so an alpha of 0 with only red at 1 gives "0xff0000".
    UInt packed =
        channelByte(value.a) << 24 | channelByte(value.r) << 16 | channelByte(value.g) << 8 | channelByte(value.b);
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), packed, 16);
    return u"0x" + widened(buffer, result.ptr);
}

} // namespace ValueText

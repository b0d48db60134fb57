/*
 * Converts between the narrow String and the UTF-16 WString byte for unit, narrowing through a
 * Windows-1252 lookup when a wide text holds characters above U+00FF; it also formats integers and
 * replaces substrings in place.
 */
#include "engine/text/conversions.h"

#include <array>
#include <charconv>

namespace
{

// The characters of Windows-1252 at 0x80..0x9F (0 where the code page has none).
constexpr std::array<char16_t, 32> cp1252High = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// ASCII and U+00A0..U+00FF become the byte of the same value. Any other unit is looked up in the
// table, where the entry at index i gives byte 0x80 + i, so index 2 yields 0x82.
char toCodePage(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<char>(unit);
    for (size_t i = 0; i < cp1252High.size(); ++i)
        if (cp1252High[i] != 0 && cp1252High[i] == unit)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

String toString(Int value)
{
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return String(buffer, result.ptr);
}

WString toWString(Int value)
{
    return toWString(toString(value));
}

String toString(const WString& text)
{
    // Only the units before the first zero count, so a WString that carries a terminator converts
    // like its C string.
    size_t length = text.find(u'\0');
    if (length == WString::npos)
        length = text.size();

    // A single unit above 0xFF sends the whole text down the code-page path, not just that one
    // character.
    bool latin1 = true;
    for (size_t i = 0; i < length; ++i)
        if (text[i] > 0xFF)
            latin1 = false;

    String result;
    if (latin1)
    {
        result.reserve(length);
        for (size_t i = 0; i < length; ++i)
            result.push_back(static_cast<char>(text[i]));
        return result;
    }
    // The code-page path keeps at most 255 bytes.
    constexpr size_t codePageLimit = 255;
    // Stops once 255 bytes are written; the Latin-1 path above has no such limit.
    for (size_t i = 0; i < length && result.size() < codePageLimit; ++i)
        result.push_back(toCodePage(text[i]));
    return result;
}

String toString(const char16_t* text)
{
    return text != nullptr ? toString(WString(text)) : String();
}

WString toWString(const String& text)
{
    WString result;
    result.reserve(text.size());
    for (char c : text)
    {
        if (c == '\0')
            break;
        // Casting through unsigned char keeps bytes 0x80..0xFF as U+0080..U+00FF instead of
        // sign-extending them.
        result.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    return result;
}

WString toWString(const char* text)
{
    return text != nullptr ? toWString(String(text)) : WString();
}

void replaceAll(WString& text, const WString& search, const WString& replacement)
{
    // An empty search would match at every position and never advance, so it changes nothing.
    if (search.empty())
        return;
    size_t position = 0;
    while ((position = text.find(search, position)) != WString::npos)
    {
        text.replace(position, search.size(), replacement);
        // Resuming after the inserted text keeps a replacement that contains the search, such as
        // "a" to "aa", from looping.
        position += replacement.size();
    }
}

/*
 * Converts UTF-16 to UTF-8 and back one 16-bit unit at a time; the WString wrappers hand their
 * whole buffer to the counted functions.
 */
#include "engine/text/utf.h"

String wstringToUtf8(const WString& text)
{
    return utf16ToUtf8(text.size(), text.data());
}

WString utf8ToWString(const String& text)
{
    return utf8ToUtf16(text.size(), text.data());
}

String utf16ToUtf8(size_t count, const char16_t* units)
{
    String out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        UInt u = units[i];
        // Zero units are dropped rather than written as a 0 byte.
        if (u == 0)
            continue;
        if (u < 0x80)
            out.push_back(static_cast<char>(u));
        else if (u < 0x800)
        {
            // Two bytes carry 11 bits: 0x00E9 gives 0xC3, then 0xA9.
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
        else
        {
            // Every unit from 0x800 up, surrogate halves included, takes three bytes of its own.
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

WString utf8ToUtf16(size_t count, const char* bytes)
{
    static constexpr UInt offsets[4] = {0, 0x3080, 0xE2080, 0x3C82080};
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    WString out;
    out.reserve(count);
    size_t i = 0;
    bool signatureSkipped = false;
    // A leading EF BB BF signature is skipped. Without one, a first decoded U+FEFF is dropped
    // below.
    if (count >= 3 && in[0] == 0xEF && in[1] == 0xBB && in[2] == 0xBF)
    {
        i = 3;
        signatureSkipped = true;
    }
    bool first = true;
    while (i < count)
    {
        unsigned char lead = in[i];
        // The number of continuation bytes comes from the lead byte alone. A stray continuation
        // byte (below 0xC0) counts as a one-byte character.
        size_t extra = lead < 0xC0 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF8 ? 3 : lead < 0xFC ? 4 : 5;
        // A sequence cut off by the end of the input ends decoding, and its bytes are lost.
        if (count - i < extra + 1)
            break;
        if (extra > 3)
        {
            // Never valid UTF-8: the lead byte alone is consumed as a replacement character.
            out.push_back(u'\uFFFD');
            i += 1;
            first = false;
            continue;
        }
        UInt v = lead;
        for (size_t k = 1; k <= extra; ++k)
            v = (v << 6) + in[i + k];
        // Subtracting the offset removes the lead and continuation marker bits at once: C3 A9
        // gives 0x30C0 + 0xA9 = 0x3169, minus 0x3080 = 0xE9.
        v -= offsets[extra];
        // Four-byte sequences keep only their low 16 bits.
        auto unit = static_cast<char16_t>(v & 0xFFFF);
        if (!(first && !signatureSkipped && unit == 0xFEFF))
            out.push_back(unit);
        first = false;
        i += extra + 1;
    }
    return out;
}

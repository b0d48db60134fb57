#include "engine/stores/textWriting.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/files/cFileManager.h"
#include "engine/files/cRealFile.h"
#include "engine/text/conversions.h"
#include "engine/text/utf.h"
#include "platform/Platform.h"

#include <algorithm>
#include <bit>
#include <span>
#include <vector>

ULong writeWStringAsRaw(iFile* file, const char16_t* data, ULong length)
{
    if (length > 0x7FFFFFFFu)
        throw Engine::cTrace("A text of " + std::to_string(length) + " units is too long to be written.");
    std::vector<Byte> bytes(static_cast<size_t>(length) * 2);
    for (ULong i = 0; i < length; ++i)
    {
        bytes[2 * i] = static_cast<Byte>(data[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<Byte>(data[i] >> 8);
    }
    return file->write(bytes.data(), length * 2);
}

sUserFileWrite saveWStringAsXml(const WString& data, const String& fileName)
{
    if (data.size() > 0x7FFFFFFEu)
        throw Engine::cTrace("The document for \"" + fileName + "\" is too long to be written.");
    static constexpr Byte signature[2] = {0xFF, 0xFE};
    // The text's own units are the file's bytes where the machine keeps them little-endian.
    if constexpr (std::endian::native == std::endian::little)
        return writeUserFile(fileName,
                             {std::span<const Byte>(signature),
                              std::span<const Byte>(reinterpret_cast<const Byte*>(data.data()), 2 * data.size())});
    else
    {
        std::vector<Byte> bytes(2 * data.size());
        for (size_t i = 0; i < data.size(); ++i)
        {
            bytes[2 * i] = static_cast<Byte>(data[i] & 0xFF);
            bytes[2 * i + 1] = static_cast<Byte>(data[i] >> 8);
        }
        return writeUserFile(fileName, {std::span<const Byte>(signature), std::span<const Byte>(bytes)});
    }
}

String saveFailureText(const String& fileName, const sUserFileWrite& outcome)
{
    const size_t lineEnd = outcome.failure.find('\n');
    String text = "File \"" + fileName + "\" was not saved: " + outcome.failure.substr(0, lineEnd) + ".";
    if (lineEnd != String::npos)
        text += outcome.failure.substr(lineEnd);
    return text;
}

ULong writeWStringAsXml(const WString& data, const String& fileName)
{
    return Engine::guard("ULong writeWStringAsXml(const WString &_data, const String &_filename)", [&]() -> ULong {
        sUserFileWrite outcome = saveWStringAsXml(data, fileName);
        if (!outcome.ok())
            throw Engine::cTrace(saveFailureText(fileName, outcome));
        return outcome.written;
    });
}

namespace
{

// What a unit is written as: itself (null), or an entity.
const char16_t* entityOf(char16_t unit, Bool blanks)
{
    switch (unit)
    {
    case u'&':
        return u"&amp;";
    case u'\'':
        return u"&apos;";
    case u'>':
        return u"&gt;";
    case u'<':
        return u"&lt;";
    case u'"':
        return u"&quot;";
    case u'\t':
        return blanks ? u"&#9;" : nullptr;
    case u'\n':
        return blanks ? u"&#10;" : nullptr;
    case u'\r':
        return blanks ? u"&#13;" : nullptr;
    default:
        return nullptr;
    }
}

// Each unit is written once into a text made at its final size: a long value costs its length, however many of
// its units need escaping (replacing one at a time in place would move the rest of the text for each of them).
WString escaped(const WString& text, Bool blanks)
{
    size_t length = 0;
    for (char16_t unit : text)
    {
        const char16_t* entity = entityOf(unit, blanks);
        length += entity != nullptr ? std::char_traits<char16_t>::length(entity) : 1;
    }
    WString result;
    result.reserve(length);
    for (char16_t unit : text)
        if (const char16_t* entity = entityOf(unit, blanks))
            result += entity;
        else
            result += unit;
    return result;
}

} // namespace

WString escapeXml(const WString& text)
{
    return escaped(text, false);
}

namespace
{

Bool isLead(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

Bool isTrail(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The unit at i as a file can carry it (U+FFFD in place of one it cannot); a pair of surrogates is two units, each
// kept.
char16_t carried(const WString& text, size_t i)
{
    const char16_t unit = text[i];
    const Bool control = unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r';
    if (isLead(unit))
        return i + 1 < text.size() && isTrail(text[i + 1]) ? unit : u'\uFFFD';
    if (isTrail(unit))
        return i > 0 && isLead(text[i - 1]) ? unit : u'\uFFFD';
    return control || unit == 0xFFFE || unit == 0xFFFF ? u'\uFFFD' : unit;
}

} // namespace

WString xmlCharacters(const WString& text)
{
    WString result = text;
    for (size_t i = 0; i < result.size(); ++i)
    {
        char16_t unit = result[i];
        if (isLead(unit) && i + 1 < result.size() && isTrail(result[i + 1]))
            ++i;
        else
            result[i] = carried(text, i);
    }
    return result;
}

void appendXmlValue(WString& target, const WString& text)
{
    size_t length = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t* entity = entityOf(carried(text, i), true);
        length += entity != nullptr ? std::char_traits<char16_t>::length(entity) : 1;
    }
    // Room for the whole value at once, growing the text as appending would, so that many short values cost no
    // more than one long one.
    const size_t needed = target.size() + length;
    if (target.capacity() < needed)
        target.reserve(std::max(needed, 2 * target.capacity()));
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t unit = carried(text, i);
        if (const char16_t* entity = entityOf(unit, true))
            target += entity;
        else
            target += unit;
    }
}

WString escapeXmlValue(const WString& text)
{
    WString result;
    appendXmlValue(result, text);
    return result;
}

#include "engine/stores/textWriting.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/files/cFileManager.h"
#include "engine/files/cRealFile.h"
#include "engine/text/conversions.h"
#include "engine/text/utf.h"
#include "platform/Platform.h"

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
    std::vector<Byte> bytes(2 + 2 * data.size());
    bytes[0] = 0xFF;
    bytes[1] = 0xFE;
    for (size_t i = 0; i < data.size(); ++i)
    {
        bytes[2 + 2 * i] = static_cast<Byte>(data[i] & 0xFF);
        bytes[3 + 2 * i] = static_cast<Byte>(data[i] >> 8);
    }
    return writeUserFile(fileName, bytes.data(), bytes.size());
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

// One pass over the text, each unit written once: a long value costs its length, however many units need
// escaping (replacing one at a time in place would move the rest of the text for each of them).
WString escaped(const WString& text, Bool blanks)
{
    WString result;
    result.reserve(text.size() + text.size() / 8);
    for (char16_t unit : text)
        switch (unit)
        {
        case u'&':
            result += u"&amp;";
            break;
        case u'\'':
            result += u"&apos;";
            break;
        case u'>':
            result += u"&gt;";
            break;
        case u'<':
            result += u"&lt;";
            break;
        case u'"':
            result += u"&quot;";
            break;
        case u'\t':
            result += blanks ? u"&#9;" : u"\t";
            break;
        case u'\n':
            result += blanks ? u"&#10;" : u"\n";
            break;
        case u'\r':
            result += blanks ? u"&#13;" : u"\r";
            break;
        default:
            result += unit;
        }
    return result;
}

} // namespace

WString escapeXml(const WString& text)
{
    return escaped(text, false);
}

WString xmlCharacters(const WString& text)
{
    WString result = text;
    for (size_t i = 0; i < result.size(); ++i)
    {
        char16_t unit = result[i];
        bool lead = unit >= 0xD800 && unit <= 0xDBFF;
        bool trail = unit >= 0xDC00 && unit <= 0xDFFF;
        bool control = unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r';
        if (lead && i + 1 < result.size() && result[i + 1] >= 0xDC00 && result[i + 1] <= 0xDFFF)
            ++i;
        else if (lead || trail || control || unit == 0xFFFE || unit == 0xFFFF)
            result[i] = u'\uFFFD';
    }
    return result;
}

WString escapeXmlValue(const WString& text)
{
    return escaped(xmlCharacters(text), true);
}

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

ULong writeWStringAsXml(const WString& data, const String& fileName)
{
    return Engine::guard("ULong writeWStringAsXml(const WString &_data, const String &_filename)", [&]() -> ULong {
        cFileManager* files = cFileManager::getInstance();
        if (files == nullptr)
            throw Engine::cTrace("There is no file index to save \"" + fileName + "\" into.");
        WString path = files->getUserPath(fileName);
        size_t slash = path.rfind(u'/');
        if (slash + 1 == path.size())
            throw Engine::cTrace("\"" + fileName + "\" does not name a file.");
        if (data.size() > 0x7FFFFFFEu)
            throw Engine::cTrace("The document for \"" + fileName + "\" is too long to be written.");

        // A name starting with "." is never indexed, so a temporary file that a crash left behind stays unseen.
        WString temporary = path.substr(0, slash + 1) + u"." + path.substr(slash + 1) + u".tmp";
        String temporaryPath = wstringToUtf8(temporary);
        cFileManager::createDirectoriesW(path);

        const ULong expected = 2 + 2 * static_cast<ULong>(data.size());
        ULong written = 0;
        {
            cRealFile file(temporary, FileAccess::read | FileAccess::write, FileCreation::createAlways);
            const char16_t signature = 0xFEFF;
            written = writeWStringAsRaw(&file, &signature, 1);
            if (written == 2)
                written += writeWStringAsRaw(&file, data.data(), static_cast<ULong>(data.size()));
            file.close();
        }
        if (written != expected)
        {
            String reason = getLastErrorText();
            Platform::files().unlink(temporaryPath);
            throw Engine::cTrace("File \"" + fileName + "\" was not saved: " + std::to_string(written) + " of " +
                                 std::to_string(expected) + " bytes were written.\n" + reason);
        }
        if (!Platform::files().rename(temporaryPath, wstringToUtf8(path)))
        {
            String reason = getLastErrorText();
            Platform::files().unlink(temporaryPath);
            throw Engine::cTrace("File \"" + fileName + "\" was not saved: the new copy could not replace the old.\n" +
                                 reason);
        }
        files->setUserFile(fileName);
        return written;
    });
}

WString escapeXml(const WString& text)
{
    WString result = text;
    replaceAll(result, u"&", u"&amp;");
    replaceAll(result, u"'", u"&apos;");
    replaceAll(result, u">", u"&gt;");
    replaceAll(result, u"<", u"&lt;");
    replaceAll(result, u"\"", u"&quot;");
    return result;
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
    WString result = escapeXml(xmlCharacters(text));
    replaceAll(result, u"\t", u"&#9;");
    replaceAll(result, u"\n", u"&#10;");
    replaceAll(result, u"\r", u"&#13;");
    return result;
}

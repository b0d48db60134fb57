#pragma once
// What the store tests check files with: UTF-16LE files as bytes and as text, and the first line of a failure.
#include "engine/core/cString.h"
#include "tests/engine/files/PackWriter.h"

#include <filesystem>
#include <functional>

// The bytes of a UTF-16LE file with the signature FF FE.
inline String utf16File(const WString& text)
{
    String bytes = "\xFF\xFE";
    for (char16_t unit : text)
    {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// The text of a UTF-16LE file, without its signature (which must be there).
inline WString readUtf16File(const std::filesystem::path& path)
{
    String bytes = readBytes(path);
    if (bytes.size() < 2 || bytes.substr(0, 2) != "\xFF\xFE" || bytes.size() % 2 != 0)
        return u"<not a UTF-16LE file>";
    WString text;
    for (size_t i = 2; i < bytes.size(); i += 2)
        text +=
            static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    return text;
}

// The first line of the failure an action raises, or "no failure".
inline String failureOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Engine::cTrace& error)
    {
        return error.substr(0, error.find('\n'));
    }
    catch (const char* error)
    {
        return error;
    }
    return "no failure";
}

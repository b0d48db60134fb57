#pragma once
// What the store tests check files with: UTF-16LE files as bytes and as text, the first line of a failure, and
// snapshots of a folder that tell whether a file's bytes were lost.
#include "engine/core/cString.h"
#include "tests/engine/files/PackWriter.h"

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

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

// Every file below a folder, by its path relative to the folder, with its bytes; the game's own logs, which it
// writes into the user folder beside the player's files, are left out.
using FOLDER_SNAPSHOT = std::map<String, String>;
inline FOLDER_SNAPSHOT snapshot(const std::filesystem::path& folder)
{
    FOLDER_SNAPSHOT files;
    if (!std::filesystem::exists(folder))
        return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() != ".log")
            files[std::filesystem::relative(entry.path(), folder).string()] = readBytes(entry.path());
    return files;
}

// The files of the earlier snapshot whose bytes are in the later one neither under their name nor in a sibling
// set aside (the name + ".broken", or a numbered ".broken1" ...): what was lost.
inline std::vector<String> lostFiles(const FOLDER_SNAPSHOT& before, const FOLDER_SNAPSHOT& after)
{
    std::vector<String> lost;
    for (const auto& [name, bytes] : before)
    {
        bool kept = false;
        for (auto found = after.lower_bound(name); found != after.end() && found->first.rfind(name, 0) == 0; ++found)
            if (found->second == bytes &&
                (found->first == name || found->first.compare(name.size(), 7, ".broken") == 0))
                kept = true;
        if (!kept)
            lost.push_back(name);
    }
    return lost;
}

#pragma once
// Test helper: writes zip packs with minizip's own writer, so tests need no binary fixtures.
#include "engine/core/Types.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <minizip/zip.h>
#include <stdexcept>
#include <vector>

struct sPackMember
{
    String name;
    String data;
    // Stored without compression (the bytes appear as they are in the pack).
    bool stored = false;
};

inline void writePack(const std::filesystem::path& path, const std::vector<sPackMember>& members)
{
    std::filesystem::create_directories(path.parent_path());
    zipFile zip = zipOpen(path.string().c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        throw std::runtime_error("cannot write pack " + path.string());
    for (const auto& member : members)
    {
        zip_fileinfo info{};
        int method = member.stored ? 0 : Z_DEFLATED;
        if (zipOpenNewFileInZip(zip, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                member.stored ? 0 : Z_DEFAULT_COMPRESSION) != ZIP_OK ||
            zipWriteInFileInZip(zip, member.data.data(), static_cast<unsigned>(member.data.size())) != ZIP_OK ||
            zipCloseFileInZip(zip) != ZIP_OK)
            throw std::runtime_error("cannot write member " + member.name);
    }
    zipClose(zip, nullptr);
}

inline String readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return String(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& path, const String& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Changes the first occurrence of a text in a file (for damaging a stored member's data).
inline void patchBytes(const std::filesystem::path& path, const String& from, const String& to)
{
    String bytes = readBytes(path);
    size_t at = bytes.find(from);
    if (at == String::npos || from.size() != to.size())
        throw std::runtime_error("patch text not found");
    bytes.replace(at, from.size(), to);
    writeBytes(path, bytes);
}

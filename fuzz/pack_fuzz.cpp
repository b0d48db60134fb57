// Treats arbitrary bytes as a pack: enumerates its members as the file index does, then opens every member at
// its recorded position and reads it, back and forth.
#include "engine/files/cZipFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace
{

// The pack file of this run, removed at exit.
struct sPackFile
{
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("pack_fuzz_" + std::to_string(std::random_device()()) + ".pack");
    ~sPackFile()
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

const std::filesystem::path& packPath()
{
    static const sPackFile file;
    return file.path;
}

void readMember(const WString& pack, const String& name, const cZipWrapper::ZIP_DIR& position)
{
    try
    {
        cZipFile member(pack, name, &position);
        std::vector<Byte> buffer(65536);
        ULong total = 0;
        for (ULong got = 1; got != 0 && total < (8u << 20);)
        {
            got = member.read(buffer.data(), static_cast<ULong>(buffer.size()));
            total += got;
        }
        member.seek(1, SEEK_FROM_BEGIN);
        member.read(buffer.data(), 16);
        member.seek(0, SEEK_FROM_END);
        member.read(buffer.data(), 16);
    }
    catch (...)
    {
        // Damaged members raise their errors.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream out(packPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    WString pack;
    for (char c : packPath().string())
        pack.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));

    std::vector<std::pair<String, cZipWrapper::ZIP_DIR>> members;
    cZipFile::ZIP_FILE zip = nullptr;
    try
    {
        zip = cZipFile::findOpen(pack);
        String name;
        for (Bool found = cZipFile::findFirstFile(zip, name); found && members.size() < 4096;
             found = cZipFile::findNextFile(zip, name))
        {
            cZipWrapper::ZIP_DIR position;
            if (cZipFile::getFilePos(zip, position))
                members.emplace_back(name, position);
        }
    }
    catch (...)
    {
        // A corrupt pack raises its error.
    }
    if (zip != nullptr)
        cZipFile::findClose(zip);

    for (const auto& [name, position] : members)
    {
        String key = name;
        for (char& c : key)
            c = c == '\\' ? '/' : (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        readMember(pack, key, position);
    }
    return 0;
}

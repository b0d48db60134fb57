#pragma once
// What the shop layouts' fuzz targets share: a data folder in a temporary folder of the target's own, the file
// index and the resource cache over it, a frame clock with a fixed step, a shipped tuning table and a player, and
// the replacement of a layout file by the fuzzer's bytes (the cache forgets the document it read before).
#include "engine/core/cTimer.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/utf.h"
#include "engine/xml/cXML.h"
#include "fuzz/support/fuzzLog.h"
#include "platform/null/cNullPlatform.h"
#include "src/Common/cBalance.h"
#include "src/Common/cPlayer.h"
#include "tests/support/buildPaths.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace shopFuzz
{

class cClock : public cTimer
{
public:
    Float getFrameTime() const override { return step; }
    Float getScaledFrameTime() const override { return step; }
    Float step = 0.05f;
};

// The repository's data folder, named by the build (a compiler cache may make this file's own path relative).
inline String sourceData(const String& file)
{
    return (std::filesystem::path(BuildPaths::sourceDir()) / "data" / file).string();
}

inline std::filesystem::path& dataFolder()
{
    static std::filesystem::path folder;
    return folder;
}

inline void writeFile(const std::filesystem::path& path, const void* bytes, size_t size)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

// The data folder with the files given (each written from the repository's data when its text is empty), the
// constants, the file index, the cache, the clock, the shipped tuning table and a player.
inline void start(const char* name, const std::vector<String>& shippedFiles)
{
    const std::filesystem::path folder = openFuzzLog(name, "shop layout fuzzing");
    dataFolder() = folder / "Data";
    for (const String& file : shippedFiles)
    {
        std::ifstream in(sourceData(file), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const String bytes = text.str();
        writeFile(dataFolder() / file, bytes.data(), bytes.size());
    }
    const String constants = R"(<constants><game app_directory="user"/></constants>)";
    writeFile(dataFolder() / "sys/constants.xml", constants.data(), constants.size());
    auto system = std::make_unique<Platform::cNullSystem>();
    system->appData = utf8ToWString((folder / "appdata").string());
    Platform::installSystem(std::move(system));
    new cFileManager("pack", nullptr, utf8ToWString(dataFolder().string()));
    new cResourceManager();
    new cClock();
    std::ifstream in(sourceData("Balance.xml"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const String balance = text.str();
    cXML document;
    String error;
    cXML::readFromMemory(error, &document, balance.data(), static_cast<UInt>(balance.size()));
    new cBalance(&document);
}

// The bytes become the file of the path.
inline void replace(const String& path, const uint8_t* data, size_t size)
{
    writeFile(dataFolder() / path, data, size);
    if (iResource* cached = cResourceManager::getInstance()->getLoadedResource(path))
        cached->destroy();
}

inline Bool isBroken(Float v)
{
    return v != v;
}

} // namespace shopFuzz

#pragma once
// What the targets that load files share: a data folder inside the target's fuzzing folder with the constants file,
// the null platform whose user folder is there too, and the file index and resource cache over the data folder.
#include "engine/core/SysUtils.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/text/utf.h"
#include "platform/null/cNullPlatform.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

// Writes a small text file, making its folders.
inline void writeFuzzText(const std::filesystem::path& path, std::string_view text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The constants file, the user folder in the fuzzing folder, the file index and the resource cache, for the run.
inline void openFuzzData(const std::filesystem::path& folder, const std::filesystem::path& data)
{
    writeFuzzText(data / "sys" / "constants.xml", R"(<constants><game app_directory="user"/></constants>)");
    auto system = std::make_unique<Platform::cNullSystem>();
    system->appData = utf8ToWString((folder / "appdata").string());
    Platform::installSystem(std::move(system));
    new cFileManager("pack", nullptr, utf8ToWString(data.string()));
    new cResourceManager();
}

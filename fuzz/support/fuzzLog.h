#pragma once
// The fuzz targets that load layouts report unknown keys and missing pictures to the log "syslog", which is made in
// the current folder on first use: it is made in a folder of its own, and the fuzzer's folders stay where they were.
#include "engine/core/SysUtils.h"

#include <filesystem>

// Opens "syslog" in a temporary folder of the given name and returns that folder.
inline std::filesystem::path openFuzzLog(const char* folderName, const char* firstLine)
{
    const std::filesystem::path start = std::filesystem::current_path();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / folderName;
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    sysLog(String(firstLine));
    std::filesystem::current_path(start);
    return folder;
}

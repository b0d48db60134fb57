#pragma once
// Fixture helpers: a temporary world (install folder with the game's data, user folder, current folder for
// the logs) and the null platform services, installed fresh for each test.
#include "engine/core/Types.h"
#include "platform/null/cNullPlatform.h"

#include <filesystem>

class cTestWorld
{
public:
    // Copies the repository's data folder into <temp>/install/Data unless withData is false.
    explicit cTestWorld(bool withData = true);
    ~cTestWorld();

    std::filesystem::path root;
    std::filesystem::path install; // the program's folder
    std::filesystem::path appData; // the application-data folder
    std::filesystem::path current; // the current folder (logs go here)

    Platform::cNullWindowSystem& windows() { return *m_windows; }
    Platform::cNullClock& clock() { return *m_clock; }
    Platform::cNullSystem& system() { return *m_system; }

    // Writes a file below the install data folder.
    void writeData(const String& relative, const String& text);
    static String readFile(const std::filesystem::path& path);

private:
    std::filesystem::path m_previous;
    Platform::cNullWindowSystem* m_windows = nullptr;
    Platform::cNullClock* m_clock = nullptr;
    Platform::cNullSystem* m_system = nullptr;
};

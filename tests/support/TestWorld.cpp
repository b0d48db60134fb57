#include "tests/support/TestWorld.h"

#include "engine/core/cLogManager.h"
#include "engine/text/utf.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

cTestWorld::cTestWorld(bool withData)
{
    std::random_device seed;
    root = fs::temp_directory_path() / ("kav-test-" + std::to_string(seed()) + std::to_string(seed()));
    install = root / "install";
    appData = root / "appdata";
    current = root / "cwd";
    fs::create_directories(install / "Data");
    fs::create_directories(appData);
    fs::create_directories(current);
    if (withData)
        fs::copy(fs::path(KAV_SOURCE_DIR) / "data", install / "Data", fs::copy_options::recursive);

    cLogManager::get().closeAll();
    // Unit tests run without an audio device: no OpenAL backend by this name exists.
    setenv("ALSOFT_DRIVERS", "none", 1);
    m_previous = fs::current_path();
    fs::current_path(current);

    auto windows = std::make_unique<Platform::cNullWindowSystem>();
    auto clock = std::make_unique<Platform::cNullClock>();
    auto system = std::make_unique<Platform::cNullSystem>();
    m_windows = windows.get();
    m_clock = clock.get();
    m_system = system.get();
    m_system->program = utf8ToWString((install / "kavorim").string());
    m_system->appData = utf8ToWString(appData.string());
    Platform::installWindows(std::move(windows));
    Platform::installClock(std::move(clock));
    Platform::installSystem(std::move(system));
}

cTestWorld::~cTestWorld()
{
    std::error_code error;
    fs::current_path(m_previous, error);
    fs::remove_all(root, error);
}

void cTestWorld::writeData(const String& relative, const String& text)
{
    fs::path path = install / "Data" / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

String cTestWorld::readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

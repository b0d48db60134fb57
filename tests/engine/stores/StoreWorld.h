#pragma once
// Fixtures for the stores: a temporary world with the file index, the resource cache and the constants over the
// game's data, a platform file system whose renames and writes can be made to fail, and UTF-16 file helpers.
#include "engine/core/cString.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/stores/cConstants.h"
#include "engine/text/utf.h"
#include "platform/Platform.h"
#include "tests/engine/files/PackWriter.h"
#include "tests/support/cFaultyFiles.h"
#include "tests/support/TestWorld.h"

#include <functional>
#include <memory>

class cStoreWorld
{
public:
    ~cStoreWorld() { stop(); }

    std::filesystem::path data() const { return world.install / "Data"; }
    std::filesystem::path user() const { return world.appData / "ColourCascade"; }

    // The file index, the resource cache and the constants, as the engine builds them.
    void start()
    {
        new cFileManager("pack", nullptr, utf8ToWString(data().string()));
        new cResourceManager();
        new cConstants("sys/constants.xml");
    }
    void stop()
    {
        delete cConstants::getInstance();
        delete cResourceManager::getInstance();
        delete cFileManager::getInstance();
    }
    void restart()
    {
        stop();
        start();
    }

    cFaultyFiles& faults() { return m_faults.faults(); }
    cFileManager& files() { return *cFileManager::getInstance(); }

private:
    // Installed before the world and removed after it.
    cFaultyFilesScope m_faults;

public:
    cTestWorld world;
};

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

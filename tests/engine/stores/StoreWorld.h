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
#include "tests/support/TestWorld.h"

#include <functional>
#include <limits>
#include <memory>

// The real files, with faults on demand: failing renames, writes cut short after a budget of bytes, and a hook
// after every step that changes the disk.
class cFaultyFiles : public Platform::iFileSystem
{
public:
    Bool failRename = false;
    size_t writeBudget = std::numeric_limits<size_t>::max();
    std::function<void()> afterStep = [] {};

    Int open(const String& path, Platform::eFileAccess access, Bool create) override
    {
        Int file = m_real->open(path, access, create);
        afterStep();
        return file;
    }
    size_t read(Int file, void* buffer, size_t length) override { return m_real->read(file, buffer, length); }
    size_t write(Int file, const void* data, size_t length) override
    {
        size_t allowed = std::min(length, writeBudget);
        writeBudget -= allowed;
        size_t written = m_real->write(file, data, allowed);
        afterStep();
        return written;
    }
    LongLong seek(Int file, LongLong distance, Int from) override { return m_real->seek(file, distance, from); }
    LongLong size(Int file) override { return m_real->size(file); }
    void close(Int file) override
    {
        m_real->close(file);
        afterStep();
    }
    Bool unlink(const String& path) override
    {
        Bool done = m_real->unlink(path);
        afterStep();
        return done;
    }
    Bool rename(const String& from, const String& to) override
    {
        Bool done = !failRename && m_real->rename(from, to);
        afterStep();
        return done;
    }
    Bool makeFolder(const String& path) override { return m_real->makeFolder(path); }
    Bool listFolder(const String& path, std::vector<Platform::sFolderEntry>& entries) override
    {
        return m_real->listFolder(path, entries);
    }
    Bool exists(const String& path, Bool* isFolder = nullptr) override { return m_real->exists(path, isFolder); }
    String resolve(const String& path) override { return m_real->resolve(path); }

private:
    std::unique_ptr<Platform::iFileSystem> m_real = Platform::createFileSystem();
};

class cStoreWorld
{
public:
    cStoreWorld()
    {
        auto files = std::make_unique<cFaultyFiles>();
        m_files = files.get();
        Platform::installFiles(std::move(files));
    }
    ~cStoreWorld()
    {
        stop();
        Platform::installFiles(nullptr);
    }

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

    cFaultyFiles& faults() { return *m_files; }
    cFileManager& files() { return *cFileManager::getInstance(); }

    cTestWorld world;

private:
    cFaultyFiles* m_files = nullptr;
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
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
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

#pragma once
// A platform file system over the real files, with faults on demand for tests of what a failure leaves on disk:
// failing renames, writes cut short after a budget of bytes, and a hook after every step that changes the disk.
#include "platform/Platform.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

class cFaultyFiles : public Platform::iFileSystem
{
public:
    Bool failRename = false;
    size_t writeBudget = std::numeric_limits<size_t>::max();
    std::function<void()> afterStep = [] {};
    // Calls of read and write so far.
    Int reads = 0;
    Int writes = 0;

    Int open(const String& path, Platform::eFileAccess access, Bool create) override
    {
        Int file = m_real->open(path, access, create);
        afterStep();
        return file;
    }
    size_t read(Int file, void* buffer, size_t length) override
    {
        ++reads;
        return m_real->read(file, buffer, length);
    }
    size_t write(Int file, const void* data, size_t length) override
    {
        ++writes;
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

// Installs a cFaultyFiles for its lifetime; the backend's file system comes back afterwards.
class cFaultyFilesScope
{
public:
    cFaultyFilesScope()
    {
        auto files = std::make_unique<cFaultyFiles>();
        m_files = files.get();
        Platform::installFiles(std::move(files));
    }
    ~cFaultyFilesScope() { Platform::installFiles(nullptr); }
    cFaultyFilesScope(const cFaultyFilesScope&) = delete;
    cFaultyFilesScope& operator=(const cFaultyFilesScope&) = delete;

    cFaultyFiles& faults() { return *m_files; }

private:
    cFaultyFiles* m_files = nullptr;
};

#pragma once
// A platform file system over the real files, with faults on demand for tests of what a failure leaves on disk:
// a full disk, a read-only folder, failing renames, writes cut short after a budget of bytes, and a hook after
// every step that changes the disk. Each injected failure reports its kind through lastFault and its reason
// through errno as the real system would; the steps that change the disk are kept in order in steps.
#include "platform/Platform.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <limits>
#include <memory>

class cFaultyFiles : public Platform::iFileSystem
{
public:
    using eFileFault = Platform::eFileFault;

    // A full disk: writes and flushes write nothing more and fail as a full disk does, and no folder is made
    // (ENOSPC); new files are still made empty, and renames and deletions still work (they need no room).
    Bool diskFull = false;
    // A read-only folder: no folder is made (EACCES); a file of an existing folder does not open for writing
    // (EACCES), one of a missing folder finds the folder missing (ENOENT); nothing is renamed or deleted.
    Bool readOnly = false;
    // Folders that cannot be made while existing ones take files: a missing folder is refused with this kind
    // (ReadOnly as EACCES, Full as ENOSPC, Other as EEXIST, a file in the way); None makes folders as usual.
    eFileFault folderFault = eFileFault::None;
    Bool failRename = false;
    // Files that cannot be deleted while the folder takes new ones (EEXIST, of the kind Other).
    Bool failUnlink = false;
    // Bytes that writes may still put down; a write past them is cut short as on a disk that just filled up.
    size_t writeBudget = std::numeric_limits<size_t>::max();
    std::function<void()> afterStep = [] {};
    // Calls of read and write so far.
    Int reads = 0;
    Int writes = 0;
    // The steps that change the disk, in order: "open+", "write", "flush", "close", "rename", "unlink",
    // "makeFolder", "flushFolder" (an open without creation is no step; a failed step ends in "!").
    std::vector<String> steps;

    Int open(const String& path, Platform::eFileAccess access, Bool create) override
    {
        if (readOnly && (create || access != Platform::eFileAccess::Read) && folderExists(path))
            return refuse("open+", -1, eFileFault::ReadOnly);
        Int file = m_real->open(path, access, create);
        if (create)
            record("open+", file >= 0);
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
        size_t allowed = diskFull ? 0 : std::min(length, writeBudget);
        writeBudget -= allowed;
        size_t written = m_real->write(file, data, allowed);
        record("write", written == length);
        if (written < length && allowed < length)
            m_fault = eFileFault::Full;
        afterStep();
        return written;
    }
    LongLong seek(Int file, LongLong distance, Int from) override { return m_real->seek(file, distance, from); }
    LongLong size(Int file) override { return m_real->size(file); }
    void close(Int file) override
    {
        m_real->close(file);
        record("close", true);
        afterStep();
    }
    Bool flush(Int file) override
    {
        if (diskFull)
            return refuse("flush", false, eFileFault::Full);
        Bool done = m_real->flush(file);
        record("flush", done);
        return done;
    }
    Bool flushFolder(const String& path) override
    {
        Bool done = m_real->flushFolder(path);
        record("flushFolder", done);
        return done;
    }
    eFileFault lastFault() override { return m_fault; }
    Bool unlink(const String& path) override
    {
        if (readOnly || failUnlink)
            return refuse("unlink", false, readOnly ? eFileFault::ReadOnly : eFileFault::Other);
        Bool done = m_real->unlink(path);
        record("unlink", done);
        afterStep();
        return done;
    }
    Bool rename(const String& from, const String& to) override
    {
        if (readOnly)
            return refuse("rename", false, eFileFault::ReadOnly);
        Bool done = !failRename && m_real->rename(from, to);
        record("rename", done);
        if (failRename)
            m_fault = eFileFault::Other;
        afterStep();
        return done;
    }
    Bool makeFolder(const String& path) override
    {
        Bool isFolder = false;
        const Bool there = m_real->exists(path, &isFolder) && isFolder;
        const eFileFault fault = readOnly ? eFileFault::ReadOnly : diskFull ? eFileFault::Full : folderFault;
        if (!there && fault != eFileFault::None)
            return refuse("makeFolder", false, fault);
        return m_real->makeFolder(path);
    }
    Bool listFolder(const String& path, std::vector<Platform::sFolderEntry>& entries) override
    {
        return m_real->listFolder(path, entries);
    }
    Bool exists(const String& path, Bool* isFolder = nullptr) override { return m_real->exists(path, isFolder); }
    String resolve(const String& path) override { return m_real->resolve(path); }

private:
    template <class T> T refuse(const char* step, T result, eFileFault fault)
    {
        steps.push_back(String(step) + "!");
        m_fault = fault;
        errno = fault == eFileFault::Full ? ENOSPC : fault == eFileFault::ReadOnly ? EACCES : EEXIST;
        return result;
    }
    // Whether the folder of a path exists (a path without a folder is in the current one).
    Bool folderExists(const String& path)
    {
        const size_t slash = path.rfind('/');
        Bool isFolder = false;
        return slash == String::npos || slash == 0 || (m_real->exists(path.substr(0, slash), &isFolder) && isFolder);
    }
    void record(const char* step, Bool done)
    {
        steps.push_back(done ? String(step) : String(step) + "!");
        if (!done)
            m_fault = m_real->lastFault();
    }

    std::unique_ptr<Platform::iFileSystem> m_real = Platform::createFileSystem();
    eFileFault m_fault = eFileFault::None;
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

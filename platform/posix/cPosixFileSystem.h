#pragma once
// The host's files and folders through POSIX descriptors, built into every platform backend.
#include "platform/iFileSystem.h"

namespace Platform::posix
{

class cPosixFileSystem : public iFileSystem
{
public:
    Int open(const String& path, eFileAccess access, Bool create) override;
    size_t read(Int file, void* buffer, size_t length) override;
    size_t write(Int file, const void* data, size_t length) override;
    LongLong seek(Int file, LongLong distance, Int from) override;
    LongLong size(Int file) override;
    void close(Int file) override;
    Bool flush(Int file) override;
    Bool flushFolder(const String& path) override;
    eFileFault lastFault() override;
    Bool unlink(const String& path) override;
    Bool rename(const String& from, const String& to) override;
    Bool makeFolder(const String& path) override;
    Bool listFolder(const String& path, std::vector<sFolderEntry>& entries) override;
    Bool exists(const String& path, Bool* isFolder = nullptr) override;
    String resolve(const String& path) override;
};

} // namespace Platform::posix

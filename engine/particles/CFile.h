#pragma once
// A read-only disk file: a C runtime file opened with "rb" behind a CInFile window. Every operation but Write goes
// to the window; Write returns 0. Open must succeed before anything else is used.
#include "engine/particles/CInFile.h"
#include "engine/particles/CSharedString.h"
#include "engine/particles/CStdFile.h"

#include <memory>

namespace NovaParticles
{

class CFile : public CBaseFile
{
public:
    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    ~CFile() override { Close(); }

    // Opens the name with every backslash made a slash. False when the file cannot be opened, and for a name of
    // 256 characters or more, which the path buffer cannot hold; the trace-log entry it adds is never written.
    bool Open(const char* name);
    void Close();
    bool IsOpen() const { return m_window != nullptr; }
    const CSharedString& GetName() const { return m_name; }

    int Read(void* buffer, int count) override;
    int Write(const void*, int) override { return 0; }
    int Seek(int offset, int origin) override;
    int Tell() override;
    int GetSize() override;
    int Skip(int count) override;

    static constexpr int pathCapacity = 256;

private:
    std::FILE* m_handle = nullptr;
    std::unique_ptr<CStdFile> m_file;
    std::unique_ptr<CInFile> m_window;
    CSharedString m_name;
};

} // namespace NovaParticles

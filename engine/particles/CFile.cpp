/*
 * Opens a disk file for reading and puts a CInFile window over it, and every read, seek, tell,
 * size and skip call goes through that window. Close tears both down, and the destructor calls it.
 */
#include "engine/particles/CFile.h"

#include "engine/particles/CTraceLog.h"

#include <cstring>

namespace NovaParticles
{

bool CFile::Open(const char* name)
{
    // Any file that is already open is released first, so Open can be called again on the same
    // object.
    Close();
    if (name == nullptr)
        name = "";
    // The path buffer holds 255 characters and the terminator; a longer name is refused, never cut.
    char path[pathCapacity];
    const std::size_t length = std::strlen(name);
    std::FILE* handle = nullptr;
    // Example: a 255-character name fits with its terminator, but a 256-character name leaves
    // handle null and takes the failure path.
    if (length < sizeof path)
    {
        std::memcpy(path, name, length + 1);
        for (char* c = path; *c != '\0'; ++c)
            if (*c == '\\')
                *c = '/';
        handle = std::fopen(path, "rb");
    }
    if (handle == nullptr)
    {
        CTraceLog::Instance().AddEntry("CFile::Open(...) : Unable to open file '%s'", name);
        return false;
    }
    // The handle is stored before the window is built, so Close can still close it when the
    // CInFile constructor throws.
    m_handle = handle;
    m_file = std::make_unique<CStdFile>(handle);
    try
    {
        m_window = std::make_unique<CInFile>(m_file.get());
    }
    catch (...)
    {
        Close();
        throw;
    }
    m_name = CSharedString(name);
    return true;
}

void CFile::Close()
{
    m_name = CSharedString();
    m_window.reset();
    if (m_handle != nullptr)
        std::fclose(m_handle);
    m_handle = nullptr;
    m_file.reset();
}

int CFile::Read(void* buffer, int count)
{
    return m_window ? m_window->Read(buffer, count) : 0;
}

int CFile::Seek(int offset, int origin)
{
    return m_window ? m_window->Seek(offset, origin) : -1;
}

int CFile::Tell()
{
    return m_window ? m_window->Tell() : -1;
}

int CFile::GetSize()
{
    return m_window ? m_window->GetSize() : -1;
}

int CFile::Skip(int count)
{
    return m_window ? m_window->Skip(count) : -1;
}

} // namespace NovaParticles

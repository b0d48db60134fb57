/*
 * Limits reads, writes and seeks on an inner file to a window. The window starts at 0 and spans
 * the inner size taken at construction, and the object tracks its own position alongside the inner
 * file's.
 */
#include "engine/particles/CInFile.h"

#include "engine/particles/CException.h"

#include <algorithm>

namespace NovaParticles
{

CInFile::CInFile(CBaseFile* inner) : m_inner(inner)
{
    const int size = inner->GetSize();
    if (size < -1)
        throw Engine::CException("CInFile : Requested size is invalid (%d < %d)", size, -1);
    m_size = std::max(size, 0);
    m_inner->Seek(0, 0);
    m_position = 0;
}

int CInFile::Left() const
{
    // Computed in 64 bits so that start plus size cannot overflow; for example, size 100 at
    // position 40 leaves 60.
    const long long left = static_cast<long long>(m_start) + m_size - m_position;
    return left > 0 ? static_cast<int>(left) : 0;
}

int CInFile::Read(void* buffer, int count)
{
    const int n = std::min(count, Left());
    if (n <= 0)
        return 0;
    const int read = m_inner->Read(buffer, n);
    if (read > 0)
        m_position += read;
    return read;
}

int CInFile::Write(const void* buffer, int count)
{
    const int n = std::min(count, Left());
    if (n <= 0)
        return 0;
    const int written = m_inner->Write(buffer, n);
    if (written > 0)
        m_position += written;
    return written;
}

int CInFile::Seek(int offset, int origin)
{
    long long position = m_position;
    if (origin == 0)
        position = static_cast<long long>(m_start) + offset;
    else if (origin == 1)
        position += offset;
    else if (origin == 2)
        position = static_cast<long long>(m_start) + m_size;
    // Origin 2 lands on the window end whatever the offset. For example, with size 100, Seek(500,
    // 0) clamps to 100, and Seek(-10, 1) from position 5 clamps to 0.
    position = std::clamp<long long>(position, m_start, static_cast<long long>(m_start) + m_size);
    m_position = static_cast<int>(position);
    return m_inner->Seek(m_position, 0) - m_start;
}

int CInFile::Tell()
{
    return m_inner->Tell() - m_start;
}

} // namespace NovaParticles

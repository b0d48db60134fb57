/*
 * Maps the CBaseFile calls onto fread, fwrite, fseek and ftell of the wrapped stream. GetSize
 * seeks to the end and back, so it moves the stream for a moment.
 */
#include "engine/particles/CStdFile.h"

#include <climits>

namespace NovaParticles
{

namespace
{

int Whence(int origin)
{
    // Origin 1 is the current position and 2 is the end; any other value counts from the start.
    return origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
}

int ToInt(long value)
{
    return value < 0 || value > INT_MAX ? -1 : static_cast<int>(value);
}

} // namespace

int CStdFile::Read(void* buffer, int count)
{
    if (count <= 0)
        return 0;
    return static_cast<int>(std::fread(buffer, 1, static_cast<std::size_t>(count), m_file));
}

int CStdFile::Write(const void* buffer, int count)
{
    if (count <= 0)
        return 0;
    return static_cast<int>(std::fwrite(buffer, 1, static_cast<std::size_t>(count), m_file));
}

int CStdFile::Seek(int offset, int origin)
{
    return std::fseek(m_file, offset, Whence(origin));
}

int CStdFile::Tell()
{
    return ToInt(std::ftell(m_file));
}

int CStdFile::GetSize()
{
    const long position = std::ftell(m_file);
    std::fseek(m_file, 0, SEEK_END);
    const long size = std::ftell(m_file);
    // If the first ftell failed, the position is restored to 0 instead.
    std::fseek(m_file, position < 0 ? 0 : position, SEEK_SET);
    return ToInt(size);
}

} // namespace NovaParticles

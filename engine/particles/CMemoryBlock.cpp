/*
 * Treats a byte block as a seekable file. Reads come from the caller's block until the first
 * write, which moves the bytes into a malloc'd block that the object owns and grows by doubling.
 * The destructor frees only an owned block.
 */
#include "engine/particles/CMemoryBlock.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace NovaParticles
{

CMemoryBlock::CMemoryBlock(const void* block, int size)
    : m_size(block != nullptr && size > 0 ? size : 0), m_block(static_cast<unsigned char*>(const_cast<void*>(block)))
{
}

CMemoryBlock::~CMemoryBlock()
{
    if (m_owned)
        std::free(m_block);
}

int CMemoryBlock::Read(void* buffer, int count)
{
    // A negative position, or one at or past the end, reads nothing.
    if (m_position < 0 || m_position >= m_size || count <= 0)
        return 0;
    const int n = std::min(count, m_size - m_position);
    std::memcpy(buffer, m_block + m_position, static_cast<std::size_t>(n));
    m_position += n;
    return n;
}

int CMemoryBlock::Write(const void* buffer, int count)
{
    if (count <= 0 || m_position < 0)
        return 0;
    const long long end = static_cast<long long>(m_position) + count;
    if (end > INT_MAX)
        return 0;
    const long long held = m_owned ? m_capacity : m_size;
    if (!m_owned || end > held)
    {
        const long long needed = std::max<long long>(end, m_size);
        // Capacity starts at 128 and doubles until it holds both the write's end and the current
        // size, capped at INT_MAX. For example, writing up to end 300 on an empty block goes 128,
        // 256, then 512.
        long long capacity = m_capacity == 0 ? 128 : m_capacity;
        while (capacity < needed)
            capacity *= 2;
        capacity = std::min<long long>(capacity, INT_MAX);
        unsigned char* grown = nullptr;
        if (m_owned)
            grown = static_cast<unsigned char*>(std::realloc(m_block, static_cast<std::size_t>(capacity)));
        else
        {
            // The caller's block is never written or freed: its bytes move into a block of the file's own.
            grown = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(capacity)));
            if (grown != nullptr && m_size > 0)
                std::memcpy(grown, m_block, static_cast<std::size_t>(m_size));
        }
        // On failure the old block and all state are left as they were.
        if (grown == nullptr)
            throw std::bad_alloc();
        m_block = grown;
        m_capacity = static_cast<int>(capacity);
        m_owned = true;
    }
    // Bytes skipped by a seek past the end read as zeros.
    if (m_position > m_size)
        std::memset(m_block + m_size, 0, static_cast<std::size_t>(m_position - m_size));
    std::memcpy(m_block + m_position, buffer, static_cast<std::size_t>(count));
    m_size = std::max(m_size, static_cast<int>(end));
    m_position = static_cast<int>(end);
    return count;
}

int CMemoryBlock::Seek(int offset, int origin)
{
    // Origin 0 accepts any offset, negative or past the end. Origin 1 is clamped to the int range,
    // and origin 2 moves to the end whatever the offset.
    if (origin == 0)
        m_position = offset;
    else if (origin == 1)
        m_position =
            static_cast<int>(std::clamp<long long>(static_cast<long long>(m_position) + offset, INT_MIN, INT_MAX));
    else if (origin == 2)
        m_position = m_size;
    return m_position;
}

} // namespace NovaParticles

/*
 * Writes bytes at a cursor into a growable buffer, then pushes the written bytes through the
 * archive's socket without waiting. transfer and seek move the cursor m_pos. m_written holds the
 * highest position reached, and that is the span sendAll sends. m_sent counts bytes already gone,
 * so repeated sendAll calls continue where the last one stopped. clear resets all three counters.
 */
#include "engine/net/cMemoryOutArch.h"

#include "engine/core/Guard.h"

#include <algorithm>
#include <cstring>

namespace
{

// Extra room added whenever the buffer grows, so a run of small writes does not resize each time;
// writing 4 bytes into an empty buffer resizes it to 260.
constexpr size_t growthStep = 256;

} // namespace

void cMemoryOutArch::transfer(void* data, UInt count)
{
    Engine::guard("void cMemoryOutArch::transfer(void* data, UInt count)", [&] {
        if (count == 0)
            return;
        // With the cursor at 10 and 4 bytes to write, end is 14, and the buffer grows only if it
        // is smaller than that.
        size_t end = static_cast<size_t>(m_pos) + count;
        if (end > m_buffer.size())
            m_buffer.resize(end + growthStep);
        std::memcpy(m_buffer.data() + m_pos, data, count);
        m_pos = static_cast<UInt>(end);
        // Seeking back to rewrite earlier bytes, such as a length prefix, never shrinks the
        // written size.
        m_written = std::max(m_written, m_pos);
    });
}

void cMemoryOutArch::seek(Int position)
{
    Engine::guard("void cMemoryOutArch::seek(Int position)", [&] {
        if (position < 0)
            return;
        // A seek at or past the current size grows the buffer, so the cursor always points inside
        // it.
        if (static_cast<size_t>(position) >= m_buffer.size())
            m_buffer.resize(static_cast<size_t>(position) + growthStep);
        m_pos = static_cast<UInt>(position);
    });
}

void cMemoryOutArch::clear()
{
    m_buffer.clear();
    m_pos = 0;
    m_sent = 0;
    m_written = 0;
}

Int cMemoryOutArch::sendAll()
{
    return Engine::guard("Int cMemoryOutArch::sendAll()", [&]() -> Int {
        while (m_sent < m_written)
        {
            // Sends only the unsent tail; a partial send advances m_sent and the loop tries the
            // rest at once.
            Int sent = m_socket.send(m_buffer.data() + m_sent, static_cast<Int>(m_written - m_sent));
            if (sent > 0)
            {
                m_sent += static_cast<UInt>(sent);
                continue;
            }
            Int error = m_socket.getLastError();
            // Only not-connected and reset count as a lost connection; a zero return or any other
            // error gives 0 so the caller retries later.
            if (sent < 0 && (error == static_cast<Int>(Platform::eNetError::NotConnected) ||
                             error == static_cast<Int>(Platform::eNetError::ConnectionReset)))
                return -1;
            return 0;
        }
        return 1;
    });
}

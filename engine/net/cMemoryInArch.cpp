/*
 * Assembles one packet at a time from the owned socket. receiveStep reads the two-byte length and
 * then the body, keeping partial progress between calls, and takePacket turns what arrived into
 * the held packet. Reads through transfer and seek then see only that packet, and reaching its end
 * sets the state to ReadToEnd; reset or holdPacket starts over.
 */
#include "engine/net/cMemoryInArch.h"

#include "engine/core/Guard.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr size_t initialBuffer = 1024;

} // namespace

cMemoryInArch::cMemoryInArch()
{
    reset();
}

void cMemoryInArch::transfer(void* data, UInt count)
{
    Engine::guard("void cMemoryInArch::transfer(void* data, UInt count)", [&] {
        // A read past the end copies only what is left and leaves the rest of data untouched: with
        // a 10-byte packet at position 8, asking for 5 copies 2 and ends the packet.
        UInt left = m_readPos < m_packetSize ? m_packetSize - m_readPos : 0;
        UInt taken = std::min(count, left);
        if (taken > 0)
            std::memcpy(data, m_buffer.data() + m_readPos, taken);
        m_readPos += taken;
        if (m_readPos == m_packetSize)
            m_state = ReadToEnd;
    });
}

void cMemoryInArch::seek(Int position)
{
    Engine::guard("void cMemoryInArch::seek(Int position)", [&] {
        // A position out of range lands on the last byte: 9 for a 10-byte packet, or 0 for an
        // empty one.
        if (position >= 0 && static_cast<UInt>(position) < m_packetSize)
            m_readPos = static_cast<UInt>(position);
        else
            m_readPos = m_packetSize > 0 ? m_packetSize - 1 : 0;
    });
}

void cMemoryInArch::reset()
{
    m_buffer.assign(initialBuffer, 0);
    m_received = 0;
    m_packetSize = 0;
    m_readPos = 0;
    m_prefixCount = 0;
    m_state = Receiving;
}

void cMemoryInArch::holdPacket(const Byte* data, UInt size)
{
    m_buffer.assign(data, data + size);
    m_received = size;
    takePacket();
}

void cMemoryInArch::takePacket()
{
    m_packetSize = m_received;
    m_readPos = 0;
    m_received = 0;
    m_prefixCount = 0;
    m_state = Held;
}

Int cMemoryInArch::afterFailedReceive() const
{
    // Only a reset connection gives -1; any other error gives 0, and the caller reads it from the
    // socket.
    return m_socket.getLastError() == static_cast<Int>(Platform::eNetError::ConnectionReset) ? -1 : 0;
}

Int cMemoryInArch::receiveStep()
{
    return Engine::guard("Int cMemoryInArch::receiveStep()", [&]() -> Int {
        Int got = 0;
        if (m_packetSize == 0)
        {
            // Only the bytes still missing from the prefix are asked for, so no body byte is read
            // into it.
            got = m_socket.recv(m_prefix + m_prefixCount, static_cast<Int>(2 - m_prefixCount));
            if (got > 0)
            {
                m_prefixCount += static_cast<UInt>(got);
                // Once both bytes are in, the length is read low byte first: 0x10 then 0x02 give
                // 0x0210, a packet of 528 bytes.
                if (m_prefixCount == 2)
                {
                    // A zero length is no packet: the next two bytes are a new length.
                    m_packetSize = static_cast<UInt>(m_prefix[0] | (m_prefix[1] << 8));
                    m_prefixCount = 0;
                    m_received = 0;
                    m_buffer.assign(m_packetSize, 0);
                }
                return 0;
            }
        }
        else
        {
            got = m_socket.recv(m_buffer.data() + m_received, static_cast<Int>(m_packetSize - m_received));
            if (got > 0)
            {
                m_received += static_cast<UInt>(got);
                if (m_received < m_packetSize)
                    return 0;
                takePacket();
                return 1;
            }
        }
        if (got < 0)
            return afterFailedReceive();
        // The peer closed. A packet it cut short is not handed on as if whole: the result is the empty
        // packet that tells the connection is over.
        m_received = 0;
        takePacket();
        return 1;
    });
}

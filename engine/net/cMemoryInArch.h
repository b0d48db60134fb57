#pragma once
// The answer side: receives one packet (a 16-bit little-endian length, then that many bytes) from its socket
// copy a piece per frame, then is read like any archive up to the packet's end.
#include "engine/net/cTcpSocket.h"
#include "engine/net/iArch.h"

#include <vector>

class cMemoryInArch : public iArch
{
public:
    enum eState : Int
    {
        Receiving = 0,
        Held = 1,
        ReadToEnd = 2,
    };

    cMemoryInArch();

    void transfer(void* data, UInt count) override;
    Int getPos() const override { return static_cast<Int>(m_readPos); }
    Int getSize() const override { return static_cast<Int>(m_packetSize); }
    void seek(Int position) override;

    // One receive: 1 when a whole packet is held (empty when the peer closed, also in the middle of a packet),
    // -1 when the connection was reset, 0 otherwise (look at the socket's error).
    Int receiveStep();
    // Ready for the next packet.
    void reset();
    // Holds the bytes as a received packet, as receiving them whole would.
    void holdPacket(const Byte* data, UInt size);
    // True while a packet has begun to arrive (part of its length or of its bytes).
    Bool isReceiving() const { return m_packetSize != 0 || m_prefixCount != 0; }

    eState getState() const { return m_state; }
    const Byte* data() const { return m_buffer.data(); }
    cTcpSocket& socket() { return m_socket; }
    const cTcpSocket& socket() const { return m_socket; }

private:
    void takePacket();
    Int afterFailedReceive() const;

    std::vector<Byte> m_buffer;
    UInt m_received = 0;
    UInt m_packetSize = 0;
    UInt m_readPos = 0;
    eState m_state = Receiving;
    cTcpSocket m_socket;
    // The length prefix may arrive one byte at a time.
    Byte m_prefix[2] = {0, 0};
    UInt m_prefixCount = 0;
};

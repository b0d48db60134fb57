#pragma once
// The request side: a growable buffer the owner writes a whole packet into (length prefix and payload),
// sent over its socket copy a piece at a time without waiting.
#include "engine/net/cTcpSocket.h"
#include "engine/net/iArch.h"

#include <vector>

class cMemoryOutArch : public iArch
{
public:
    void transfer(void* data, UInt count) override;
    Int getPos() const override { return static_cast<Int>(m_pos); }
    Int getSize() const override { return static_cast<Int>(m_written); }
    void seek(Int position) override;

    // Sends what is left: 1 when all is sent, 0 to try again next frame, -1 when the connection is gone.
    Int sendAll();
    // Sends everything again from the start (a new connection).
    void restartSending() { m_sent = 0; }
    // Forgets the contents.
    void clear();

    const Byte* data() const { return m_buffer.data(); }
    UInt getSentCount() const { return m_sent; }
    cTcpSocket& socket() { return m_socket; }
    const cTcpSocket& socket() const { return m_socket; }

private:
    std::vector<Byte> m_buffer;
    UInt m_pos = 0;
    UInt m_sent = 0;
    UInt m_written = 0;
    cTcpSocket m_socket;
};

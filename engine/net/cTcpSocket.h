#pragma once
// A thin TCP socket: a handle and the error of its last call. Copies share the handle (the connection owner
// closes it); each copy keeps its own last error.
#include "engine/core/Types.h"
#include "platform/iNetwork.h"

class cNetAddrIn;

class cTcpSocket
{
public:
    // Every call stores its error (0 after a success) and returns true when it is 0, unless said otherwise.
    Bool create();
    Bool connect(const cNetAddrIn& address);
    Bool setNoDelay();
    Bool setNonBlocking(Bool nonBlocking);
    // Bytes sent, or -1.
    Int send(const void* data, Int length);
    // Bytes received, 0 when the peer closed, or -1.
    Int recv(void* buffer, Int size);
    // Zero-time polls; a pending connection error fails isWritable and becomes the last error.
    Bool isWritable();
    Bool isReadable();
    void close();

    Bool isValid() const { return m_handle != Platform::noSocket; }
    Platform::SocketId getHandle() const { return m_handle; }
    Int getLastError() const { return m_lastError; }
    // Forgets the handle without closing it (a copy whose connection was closed by its owner).
    void detach() { m_handle = Platform::noSocket; }

private:
    Bool store(Platform::eNetError error);

    Platform::SocketId m_handle = Platform::noSocket;
    Int m_lastError = 0;
};

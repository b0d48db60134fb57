/*
 * Wraps the platform network calls for one TCP handle. Each call passes its error through store,
 * so m_lastError always describes the latest call, polls included. Callers therefore read
 * getLastError right after the call they care about, and a poll in between overwrites it. Copies
 * share the handle, while close and detach both clear only the copy they are called on.
 */
#include "engine/net/cTcpSocket.h"

#include "engine/net/cNetAddrIn.h"
#include "platform/Platform.h"

Bool cTcpSocket::store(Platform::eNetError error)
{
    m_lastError = static_cast<Int>(error);
    // Reports success only for the zero error code.
    return m_lastError == 0;
}

Bool cTcpSocket::create()
{
    Platform::eNetError error = Platform::eNetError::None;
    m_handle = Platform::network().openTcp(error);
    return store(error);
}

Bool cTcpSocket::connect(const cNetAddrIn& address)
{
    return store(Platform::network().connect(m_handle, address.getIPv4(), address.getPort()));
}

Bool cTcpSocket::setNoDelay()
{
    return store(Platform::network().setNoDelay(m_handle, true));
}

Bool cTcpSocket::setNonBlocking(Bool nonBlocking)
{
    return store(Platform::network().setNonBlocking(m_handle, nonBlocking));
}

Int cTcpSocket::send(const void* data, Int length)
{
    Platform::eNetError error = Platform::eNetError::None;
    Int sent = Platform::network().send(m_handle, data, length, error);
    // The byte count is returned whatever the error, and callers tell would-block from failure by
    // the stored error.
    store(error);
    return sent;
}

Int cTcpSocket::recv(void* buffer, Int size)
{
    Platform::eNetError error = Platform::eNetError::None;
    Int received = Platform::network().receive(m_handle, buffer, size, error);
    store(error);
    return received;
}

Bool cTcpSocket::isWritable()
{
    Platform::eNetError error = Platform::eNetError::None;
    Bool writable = Platform::network().isWritable(m_handle, error);
    store(error);
    return writable;
}

Bool cTcpSocket::isReadable()
{
    Platform::eNetError error = Platform::eNetError::None;
    Bool readable = Platform::network().isReadable(m_handle, error);
    store(error);
    return readable;
}

void cTcpSocket::close()
{
    // The handle is forgotten either way, so a second close does nothing.
    if (m_handle != Platform::noSocket)
        store(Platform::network().close(m_handle));
    m_handle = Platform::noSocket;
}

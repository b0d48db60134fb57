#pragma once
// The POSIX network backend, linked into every platform library: BSD sockets polled without waiting,
// interface state from the system's interface list, the proxy from the environment.
#include "platform/iNetwork.h"

namespace Platform::posix
{

class cPosixNetwork : public iNetwork
{
public:
    SocketId openTcp(eNetError& error) override;
    eNetError connect(SocketId socket, const IPv4Address& address, UInt16 port) override;
    eNetError setNoDelay(SocketId socket, Bool noDelay) override;
    eNetError setNonBlocking(SocketId socket, Bool nonBlocking) override;
    Int send(SocketId socket, const void* data, Int length, eNetError& error) override;
    Int receive(SocketId socket, void* buffer, Int size, eNetError& error) override;
    Bool isWritable(SocketId socket, eNetError& error) override;
    Bool isReadable(SocketId socket, eNetError& error) override;
    eNetError close(SocketId socket) override;
    SocketId listenLoopback(UInt16& port, eNetError& error) override;
    SocketId accept(SocketId listener, eNetError& error) override;
    Bool parseIPv4(const String& text, IPv4Address& address) override;
    Bool isNetworkAlive() override;
    void overrideNetworkAlive(std::optional<Bool> alive) override { m_aliveOverride = alive; }
    Bool systemProxy(String& host, UInt16& port) override;

    // Reads a proxy setting such as "http://user:secret@proxy.example:3128/"; the credentials are dropped.
    static Bool parseProxy(const String& setting, String& host, UInt16& port);

private:
    std::optional<Bool> m_aliveOverride;
};

} // namespace Platform::posix

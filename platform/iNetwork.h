#pragma once
// Non-blocking IPv4 TCP sockets, zero-time readiness polls and the machine's network state, for the engine's
// network layer. No call ever waits on the network; errors come back as eNetError values.
#include "engine/core/Types.h"

#include <array>
#include <optional>

namespace Platform
{

using SocketId = Int;
constexpr SocketId noSocket = -1;

// The outcome of one socket call. The numbers are the conventional socket error numbers, so that logged or
// compared codes keep their usual meanings.
enum class eNetError : Int
{
    None = 0,
    // Anything not listed below.
    Failed = 1,
    Interrupted = 10004,
    InvalidArgument = 10022,
    // The call would wait (also a connect that is still in progress).
    WouldBlock = 10035,
    NotSocket = 10038,
    AddressInUse = 10048,
    NetDown = 10050,
    NetUnreachable = 10051,
    NetReset = 10052,
    ConnectionAborted = 10053,
    ConnectionReset = 10054,
    NotConnected = 10057,
    Shutdown = 10058,
    TimedOut = 10060,
    ConnectionRefused = 10061,
    HostUnreachable = 10065,
};

using IPv4Address = std::array<Byte, 4>;

class iNetwork
{
public:
    virtual ~iNetwork() = default;

    // A new TCP socket, or noSocket with the error.
    virtual SocketId openTcp(eNetError& error) = 0;
    // Starts a connection to the address (a.b.c.d in order) and port (host order); on a non-blocking socket
    // a connection still in progress gives WouldBlock.
    virtual eNetError connect(SocketId socket, const IPv4Address& address, UInt16 port) = 0;
    virtual eNetError setNoDelay(SocketId socket, Bool noDelay) = 0;
    virtual eNetError setNonBlocking(SocketId socket, Bool nonBlocking) = 0;
    // Bytes sent, or -1 with the error. A peer that went away is an error, never a signal.
    virtual Int send(SocketId socket, const void* data, Int length, eNetError& error) = 0;
    // Bytes received, 0 when the peer closed, or -1 with the error.
    virtual Int receive(SocketId socket, void* buffer, Int size, eNetError& error) = 0;
    // Zero-time poll: true when the socket can send and holds no pending error; a pending error (a failed
    // connect) is returned in error. A poll that finds nothing gives false with None.
    virtual Bool isWritable(SocketId socket, eNetError& error) = 0;
    // Zero-time poll: true when a receive would not wait (data, end of stream or an error to report).
    virtual Bool isReadable(SocketId socket, eNetError& error) = 0;
    virtual eNetError close(SocketId socket) = 0;

    // A listening socket on 127.0.0.1 (port 0: any free port, which is returned) and taking its connections
    // without waiting: these serve local peers, such as the test servers.
    virtual SocketId listenLoopback(UInt16& port, eNetError& error) = 0;
    virtual SocketId accept(SocketId listener, eNetError& error) = 0;

    // Reads a dotted IPv4 address by the classic rules (one to four parts, decimal or leading-0 octal); the
    // all-ones address is refused, as it cannot be told from a failure there.
    virtual Bool parseIPv4(const String& text, IPv4Address& address) = 0;

    // True when an interface other than loopback is up, running and has an address.
    virtual Bool isNetworkAlive() = 0;
    // Forces the answer of isNetworkAlive (tests); nullopt returns to the machine's state.
    virtual void overrideNetworkAlive(std::optional<Bool> alive) = 0;

    // The HTTP proxy the user configured ("http_proxy", then "HTTP_PROXY"), without credentials: host and port
    // (80 when none is given). False when none is set or it cannot be read.
    virtual Bool systemProxy(String& host, UInt16& port) = 0;
};

} // namespace Platform

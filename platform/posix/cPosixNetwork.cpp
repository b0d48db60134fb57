// Implements: IPv4 TCP sockets (non-blocking use, no SIGPIPE on a dead peer), zero-time readiness through
// poll (no descriptor limit), loopback listening, classic dotted addresses, interface state and the proxy
// from the environment.
// Not implemented: IPv6, name resolution (callers give dotted addresses), proxy credentials.
#include "platform/posix/cPosixNetwork.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform::posix
{

namespace
{

eNetError fromErrno(int code)
{
    switch (code)
    {
    case 0:
        return eNetError::None;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EINPROGRESS:
    case EALREADY:
        return eNetError::WouldBlock;
    case EINTR:
        return eNetError::Interrupted;
    case EINVAL:
        return eNetError::InvalidArgument;
    case EBADF:
    case ENOTSOCK:
        return eNetError::NotSocket;
    case EADDRINUSE:
        return eNetError::AddressInUse;
    case ENETDOWN:
        return eNetError::NetDown;
    case ENETUNREACH:
        return eNetError::NetUnreachable;
    case ENETRESET:
        return eNetError::NetReset;
    case ECONNABORTED:
        return eNetError::ConnectionAborted;
    // Writing to a connection the peer has closed is the same failure as a reset.
    case ECONNRESET:
    case EPIPE:
        return eNetError::ConnectionReset;
    case ENOTCONN:
        return eNetError::NotConnected;
    case ESHUTDOWN:
        return eNetError::Shutdown;
    case ETIMEDOUT:
        return eNetError::TimedOut;
    case ECONNREFUSED:
        return eNetError::ConnectionRefused;
    case EHOSTUNREACH:
        return eNetError::HostUnreachable;
    default:
        return eNetError::Failed;
    }
}

eNetError lastError()
{
    return fromErrno(errno);
}

sockaddr_in makeAddress(const IPv4Address& address, UInt16 port)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(port);
    std::memcpy(&result.sin_addr.s_addr, address.data(), 4);
    return result;
}

// One zero-time poll; the returned events, or -1 with the error.
int pollOnce(SocketId socket, short events, eNetError& error)
{
    if (socket < 0)
    {
        error = eNetError::NotSocket;
        return -1;
    }
    pollfd entry{socket, events, 0};
    int ready = ::poll(&entry, 1, 0);
    if (ready < 0)
    {
        error = lastError();
        return -1;
    }
    error = eNetError::None;
    if (entry.revents & POLLNVAL)
    {
        error = eNetError::NotSocket;
        return -1;
    }
    return ready == 0 ? 0 : entry.revents;
}

} // namespace

SocketId cPosixNetwork::openTcp(eNetError& error)
{
    int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    error = socket < 0 ? lastError() : eNetError::None;
    return socket < 0 ? noSocket : socket;
}

eNetError cPosixNetwork::connect(SocketId socket, const IPv4Address& address, UInt16 port)
{
    sockaddr_in target = makeAddress(address, port);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0)
        return lastError();
    return eNetError::None;
}

eNetError cPosixNetwork::setNoDelay(SocketId socket, Bool noDelay)
{
    int value = noDelay ? 1 : 0;
    if (::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &value, sizeof(value)) != 0)
        return lastError();
    return eNetError::None;
}

eNetError cPosixNetwork::setNonBlocking(SocketId socket, Bool nonBlocking)
{
    int flags = ::fcntl(socket, F_GETFL, 0);
    if (flags < 0)
        return lastError();
    flags = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (::fcntl(socket, F_SETFL, flags) != 0)
        return lastError();
    return eNetError::None;
}

Int cPosixNetwork::send(SocketId socket, const void* data, Int length, eNetError& error)
{
    if (length < 0)
    {
        error = eNetError::InvalidArgument;
        return -1;
    }
    ssize_t sent = ::send(socket, data, static_cast<size_t>(length), MSG_NOSIGNAL);
    error = sent < 0 ? lastError() : eNetError::None;
    return sent < 0 ? -1 : static_cast<Int>(sent);
}

Int cPosixNetwork::receive(SocketId socket, void* buffer, Int size, eNetError& error)
{
    if (size < 0)
    {
        error = eNetError::InvalidArgument;
        return -1;
    }
    ssize_t received = ::recv(socket, buffer, static_cast<size_t>(size), 0);
    error = received < 0 ? lastError() : eNetError::None;
    return received < 0 ? -1 : static_cast<Int>(received);
}

Bool cPosixNetwork::isWritable(SocketId socket, eNetError& error)
{
    int events = pollOnce(socket, POLLOUT, error);
    if (events <= 0)
        return false;
    int pending = 0;
    socklen_t length = sizeof(pending);
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &pending, &length) != 0)
    {
        error = lastError();
        return false;
    }
    if (pending != 0)
    {
        error = fromErrno(pending);
        return false;
    }
    return (events & POLLOUT) != 0;
}

Bool cPosixNetwork::isReadable(SocketId socket, eNetError& error)
{
    int events = pollOnce(socket, POLLIN, error);
    return events > 0 && (events & (POLLIN | POLLHUP | POLLERR)) != 0;
}

eNetError cPosixNetwork::close(SocketId socket)
{
    if (::close(socket) != 0)
        return lastError();
    return eNetError::None;
}

SocketId cPosixNetwork::listenLoopback(UInt16& port, eNetError& error)
{
    int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
    {
        error = lastError();
        return noSocket;
    }
    sockaddr_in local = makeAddress(IPv4Address{127, 0, 0, 1}, port);
    socklen_t length = sizeof(local);
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0 || ::listen(socket, 8) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) != 0)
    {
        error = lastError();
        ::close(socket);
        return noSocket;
    }
    port = ntohs(local.sin_port);
    error = eNetError::None;
    return socket;
}

SocketId cPosixNetwork::accept(SocketId listener, eNetError& error)
{
    int socket = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    error = socket < 0 ? lastError() : eNetError::None;
    return socket < 0 ? noSocket : socket;
}

Bool cPosixNetwork::parseIPv4(const String& text, IPv4Address& address)
{
    if (text.empty() || text.find_first_not_of("0123456789.") != String::npos)
        return false;
    in_addr_t value = ::inet_addr(text.c_str());
    if (value == INADDR_NONE)
        return false;
    std::memcpy(address.data(), &value, 4);
    return true;
}

Bool cPosixNetwork::isNetworkAlive()
{
    if (m_aliveOverride)
        return *m_aliveOverride;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    Bool alive = false;
    for (ifaddrs* entry = list; entry != nullptr && !alive; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        Bool up = (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_RUNNING) != 0;
        int family = entry->ifa_addr->sa_family;
        alive = up && (family == AF_INET || family == AF_INET6);
    }
    ::freeifaddrs(list);
    return alive;
}

Bool cPosixNetwork::systemProxy(String& host, UInt16& port)
{
    for (const char* name : {"http_proxy", "HTTP_PROXY"})
    {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return parseProxy(value, host, port);
    }
    return false;
}

Bool cPosixNetwork::parseProxy(const String& setting, String& host, UInt16& port)
{
    String rest = setting;
    if (size_t scheme = rest.find("://"); scheme != String::npos)
        rest = rest.substr(scheme + 3);
    rest = rest.substr(0, rest.find('/'));
    if (size_t at = rest.rfind('@'); at != String::npos)
        rest = rest.substr(at + 1);

    String name;
    String portText;
    if (!rest.empty() && rest.front() == '[')
    {
        size_t close = rest.find(']');
        if (close == String::npos)
            return false;
        name = rest.substr(1, close - 1);
        String after = rest.substr(close + 1);
        if (!after.empty() && after.front() != ':')
            return false;
        portText = after.empty() ? String() : after.substr(1);
    }
    else
    {
        size_t colon = rest.rfind(':');
        name = rest.substr(0, colon);
        portText = colon == String::npos ? String() : rest.substr(colon + 1);
    }
    if (name.empty())
        return false;

    UInt value = 80;
    if (!portText.empty())
    {
        if (portText.size() > 5 || portText.find_first_not_of("0123456789") != String::npos)
            return false;
        value = static_cast<UInt>(std::strtoul(portText.c_str(), nullptr, 10));
        if (value == 0 || value > 65535)
            return false;
    }
    host = name;
    port = static_cast<UInt16>(value);
    return true;
}

} // namespace Platform::posix

#include "platform/sdl/SingleInstance.h"

#include "engine/text/utf.h"

#include <SDL.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform::sdl
{

namespace
{

constexpr char activationByte = 1;
int listener = -1;

String variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? String(value) : String();
}

// The display the program's windows go on, so that copies on two displays never meet: the X server (":0",
// "unix:0" and ":0.0" are one), the Wayland socket, or for another driver its name and the login session.
String displayIdentity()
{
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetCurrentVideoDriver() : nullptr;
    String name = driver != nullptr ? driver : "";
    if (name == "x11")
    {
        String display = variable("DISPLAY");
        size_t colon = display.rfind(':');
        if (colon != String::npos)
        {
            size_t dot = display.find('.', colon);
            if (dot != String::npos)
                display.resize(dot);
            if (display.compare(0, colon, "unix") == 0)
                display.erase(0, colon);
        }
        return "x11" + display;
    }
    if (name == "wayland")
    {
        String socket = variable("WAYLAND_DISPLAY");
        if (socket.empty())
            socket = "wayland-0";
        if (socket[0] != '/')
            socket = variable("XDG_RUNTIME_DIR") + "/" + socket;
        return "wayland" + socket;
    }
    return name + "/" + variable("XDG_SESSION_ID");
}

socklen_t makeAddress(const WString& key, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    String name = "kavorim-" + wstringToUtf8(key) + "-" + std::to_string(static_cast<unsigned long>(getuid())) + "-" +
                  displayIdentity();
    if (name.size() > sizeof(address.sun_path) - 2)
        name.resize(sizeof(address.sun_path) - 2);
    // Abstract namespace: the name starts after a zero byte and leaves no file behind.
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

} // namespace

bool claimInstance(const WString& key)
{
    sockaddr_un address{};
    socklen_t length = makeAddress(key, address);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true; // Without sockets there is no way to tell; run.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0)
    {
        bool taken = errno == EADDRINUSE;
        close(fd);
        return !taken;
    }
    listen(fd, 4);
    listener = fd;
    return true;
}

void signalInstance(const WString& key)
{
    sockaddr_un address{};
    socklen_t length = makeAddress(key, address);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0)
    {
        char byte = activationByte;
        (void)!write(fd, &byte, 1);
    }
    close(fd);
}

bool pollInstanceRequest()
{
    if (listener < 0)
        return false;
    // Asked on every pass of the message loop: a look at the listener costs far less than an accept that finds
    // nobody (which makes and drops a socket each time).
    pollfd waiting{listener, POLLIN, 0};
    if (poll(&waiting, 1, 0) <= 0 || (waiting.revents & POLLIN) == 0)
        return false;
    bool requested = false;
    for (;;)
    {
        int peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
            break;
        ucred credentials{};
        socklen_t size = sizeof(credentials);
        bool sameUser =
            getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == getuid();
        if (sameUser)
        {
            // The peer writes its byte right after connecting; wait for it briefly.
            timeval timeout{0, 200000};
            setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
            char byte = 0;
            if (read(peer, &byte, 1) == 1 && byte == activationByte)
                requested = true;
        }
        close(peer);
    }
    return requested;
}

} // namespace Platform::sdl

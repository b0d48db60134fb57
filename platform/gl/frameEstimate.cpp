// Implements: the window manager's estimate of a hidden window's frame on SDL's x11 driver
// (_NET_REQUEST_FRAME_EXTENTS). Not implemented: other video drivers (no estimate).
// Kept apart from the render system because Xlib's headers define names (Bool, None, Status) of their own.
#include "platform/gl/frameEstimate.h"

#include "platform/gl/x11Window.h"

#include <X11/Xatom.h>

#include <cstring>

namespace Platform::gl
{

namespace
{

// Whether the window manager names the atom among the hints it supports (_NET_SUPPORTED on the root window).
bool supports(Display* display, Atom hint)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False), 0, 4096,
                           False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && type == XA_ATOM && format == 32)
    {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == hint;
    }
    if (data != nullptr)
        XFree(data);
    return found;
}

// The window's _NET_FRAME_EXTENTS (left, right, top, bottom), when the window manager has set them.
bool readExtents(Display* display, Window window, Atom extents, long (&sides)[4])
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && type == XA_CARDINAL && format == 32 && count == 4)
    {
        std::memcpy(sides, data, sizeof(sides));
        found = true;
    }
    if (data != nullptr)
        XFree(data);
    return found;
}

} // namespace

bool estimateFrame(SDL_Window* handle, int& left, int& top, int& right, int& bottom)
{
    Display* display = nullptr;
    Window window = 0;
    if (!x11WindowOf(handle, display, window))
        return false;
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    if (!supports(display, request))
        return false;
    XEvent event;
    std::memset(&event, 0, sizeof(event));
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = request;
    event.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
    long sides[4] = {0, 0, 0, 0};
    // A window manager that names the request answers it at once; a busy machine may keep it from running for a
    // while, so the answer is awaited for up to three seconds before the frame is taken as unknown.
    for (int attempt = 0; attempt < 300; ++attempt)
    {
        XSync(display, False);
        if (readExtents(display, window, extents, sides))
        {
            left = static_cast<int>(sides[0]);
            right = static_cast<int>(sides[1]);
            top = static_cast<int>(sides[2]);
            bottom = static_cast<int>(sides[3]);
            return left + right + top + bottom > 0;
        }
        SDL_Delay(10);
    }
    return false;
}

} // namespace Platform::gl

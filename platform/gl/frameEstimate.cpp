// Implements: the window manager's estimate of a hidden window's frame on SDL's x11 driver
// (_NET_REQUEST_FRAME_EXTENTS). Not implemented: other video drivers (no estimate).
// Kept apart from the render system because Xlib's headers define names (Bool, None, Status) of their own.
#include "platform/gl/frameEstimate.h"

#include "platform/gl/x11Window.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Platform::gl
{

namespace
{

// The 32-bit items of a window's property when it is set with that type, at most `most` of them (Xlib hands such
// items over as longs); empty otherwise.
std::vector<unsigned long> property(Display* display, Window window, Atom name, Atom type, long most)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, name, 0, most, False, type, &actualType, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && actualType == type && format == 32)
    {
        const auto* first = reinterpret_cast<const unsigned long*>(data);
        items.assign(first, first + count);
    }
    if (data != nullptr)
        XFree(data);
    return items;
}

// Whether the window manager names the atom among the hints it supports (_NET_SUPPORTED on the root window).
bool supports(Display* display, Atom hint)
{
    const std::vector<unsigned long> atoms =
        property(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 4096);
    return std::find(atoms.begin(), atoms.end(), hint) != atoms.end();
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
    // A window manager that names the request answers it at once; a busy machine may keep it from running for a
    // while, so the answer is awaited for up to three seconds before the frame is taken as unknown.
    for (int attempt = 0; attempt < 300; ++attempt)
    {
        XSync(display, False);
        // The window's _NET_FRAME_EXTENTS (left, right, top, bottom), once the window manager has set them.
        const std::vector<unsigned long> sides = property(display, window, extents, XA_CARDINAL, 4);
        if (sides.size() == 4)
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

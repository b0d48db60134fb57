// Implements: the full-screen state of a window that has not been mapped yet, on SDL's x11 driver (_NET_WM_STATE
// set on the withdrawn window, which the window manager reads when it maps it). Not implemented: other video
// drivers.
// Kept apart from the render system because Xlib's headers define names (Bool, None, Status) of their own.
#include "platform/gl/initialFullscreen.h"

#include "platform/gl/x11Window.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <vector>

namespace Platform::gl
{

bool markFullscreenBeforeShowing(SDL_Window* handle)
{
    Display* display = nullptr;
    Window window = 0;
    if (handle == nullptr || !x11WindowOf(handle, display, window))
        return false;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    // The states already asked for stay; full screen joins them once.
    std::vector<Atom> atoms;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &actualType, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && actualType == XA_ATOM && format == 32)
    {
        const auto* first = reinterpret_cast<const Atom*>(data);
        atoms.assign(first, first + count);
    }
    if (data != nullptr)
        XFree(data);
    if (std::find(atoms.begin(), atoms.end(), fullscreen) == atoms.end())
        atoms.push_back(fullscreen);
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
    XFlush(display);
    return true;
}

} // namespace Platform::gl

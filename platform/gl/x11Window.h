#pragma once
// The X connection and window under an SDL window, for the parts of the GL layer that talk to the X server
// themselves. SDL's window-manager header brings Xlib's own names (Bool, None, Status) with it, so only the files
// that use Xlib include this.
#include <SDL.h>
#include <SDL_syswm.h>

namespace Platform::gl
{

// The window's X display and X window on SDL's x11 video driver; false on any other driver or when SDL cannot tell.
bool x11WindowOf(SDL_Window* window, Display*& display, Window& xWindow);

} // namespace Platform::gl

// Implements: the X display and window SDL's x11 video driver made for a window.
#include "platform/gl/x11Window.h"

#include <cstring>

namespace Platform::gl
{

bool x11WindowOf(SDL_Window* window, Display*& display, Window& xWindow)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    xWindow = info.info.x11.window;
    return true;
}

} // namespace Platform::gl

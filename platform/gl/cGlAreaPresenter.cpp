// Implements: the area copy of GLX_MESA_copy_sub_buffer on SDL's x11 video driver, found through the GLX extension
// string of the window's screen. Not implemented: EGL or GLX buffer age (a swap that would also leave the rest of the
// back buffer known), other video drivers.
#include "platform/gl/cGlAreaPresenter.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>

namespace Platform::gl
{

namespace
{

using fCopySubBuffer = void (*)(Display* display, XID drawable, int x, int y, int width, int height);
using fQueryExtensions = const char* (*)(Display* display, int screen);

// Whether a space-separated extension list names the extension, as a whole word.
bool listed(const char* list, const char* name)
{
    const std::size_t length = std::strlen(name);
    for (const char* at = list; at != nullptr && *at != '\0';)
    {
        const char* end = std::strchr(at, ' ');
        const std::size_t word = end != nullptr ? static_cast<std::size_t>(end - at) : std::strlen(at);
        if (word == length && std::strncmp(at, name, length) == 0)
            return true;
        at = end != nullptr ? end + 1 : nullptr;
    }
    return false;
}

} // namespace

bool cGlAreaPresenter::open(SDL_Window* window)
{
    m_copy = nullptr;
    if (const char* whole = std::getenv("KAVORIM_WHOLE_PRESENT");
        whole != nullptr && whole[0] != '\0' && std::strcmp(whole, "0") != 0)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    // The extensions both the GL library and the X server offer for the window's screen.
    auto query = reinterpret_cast<fQueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    if (query == nullptr || !listed(query(display, DefaultScreen(display)), "GLX_MESA_copy_sub_buffer"))
        return false;
    auto* copy = SDL_GL_GetProcAddress("glXCopySubBufferMESA");
    if (copy == nullptr)
        return false;
    m_display = display;
    m_window = info.info.x11.window;
    m_copy = reinterpret_cast<void (*)()>(copy);
    return true;
}

void cGlAreaPresenter::present(int x, int y, int width, int height) const
{
    if (m_copy != nullptr)
        reinterpret_cast<fCopySubBuffer>(m_copy)(static_cast<Display*>(m_display), m_window, x, y, width, height);
}

} // namespace Platform::gl

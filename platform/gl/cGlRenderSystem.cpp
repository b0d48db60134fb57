// Implements: the display mode and work area of the window's display, the window manager's frame (on SDL's x11
// driver also the window manager's estimate for a window not yet shown), window placement (desktop full screen or a
// framed window) and GL devices.
// Not implemented: display mode changes (full screen uses the desktop's mode), multisampling.
#include "platform/gl/cGlRenderSystem.h"

#include "platform/gl/cGlDevice.h"
#include "platform/gl/frameEstimate.h"
#include "platform/gl/initialFullscreen.h"

#include <SDL.h>

namespace Platform::gl
{

namespace
{

SDL_Window* windowOf(WindowId window)
{
    return window != 0 ? SDL_GetWindowFromID(static_cast<Uint32>(window)) : nullptr;
}

int displayOf(SDL_Window* window)
{
    int index = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
    return index >= 0 ? index : 0;
}

SDL_Window* firstWindow()
{
    // The engine has one window; SDL numbers windows from 1.
    for (Uint32 id = 1; id < 16; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id))
            return window;
    return nullptr;
}

} // namespace

Bool cGlRenderSystem::initialize()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

eResult cGlRenderSystem::getDisplayMode(sDisplayMode& mode)
{
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(displayOf(firstWindow()), &desktop) != 0)
        return eResult::fail;
    mode.width = static_cast<UInt>(desktop.w);
    mode.height = static_cast<UInt>(desktop.h);
    mode.refreshRate = static_cast<UInt>(desktop.refresh_rate);
    mode.format = eFormat::x8r8g8b8;
    return eResult::ok;
}

eResult cGlRenderSystem::checkDepthStencil(eFormat, eFormat depthFormat)
{
    return depthFormat == eFormat::d24s8 ? eResult::ok : eResult::notAvailable;
}

eResult cGlRenderSystem::checkMultiSample(eFormat, Bool, UInt samples)
{
    return samples <= 1 ? eResult::ok : eResult::notAvailable;
}

eResult cGlRenderSystem::createDevice(WindowId window, const sPresentParams& params, iRenderDevice*& device)
{
    device = nullptr;
    m_lastError.clear();
    SDL_Window* handle = windowOf(window);
    if (handle == nullptr)
    {
        m_lastError = "There is no window for the device.";
        return eResult::invalidCall;
    }
    auto* made = new cGlDevice(handle, params);
    if (!made->open(m_lastError))
    {
        made->release();
        return eResult::notAvailable;
    }
    device = made;
    return eResult::ok;
}

void cGlRenderSystem::getWorkArea(Int& width, Int& height)
{
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(displayOf(firstWindow()), &area) != 0)
    {
        width = height = 0;
        return;
    }
    width = area.w;
    height = area.h;
}

void cGlRenderSystem::getFrameInsets(WindowId window, Int& left, Int& top, Int& right, Int& bottom)
{
    SDL_Window* handle = windowOf(window);
    int t = 0, l = 0, b = 0, r = 0;
    bool framed = handle != nullptr && (SDL_GetWindowFlags(handle) & SDL_WINDOW_FULLSCREEN) == 0 &&
                  SDL_GetWindowBordersSize(handle, &t, &l, &b, &r) == 0;
    if (framed && t + l + b + r > 0)
    {
        m_insets[0] = l;
        m_insets[1] = t;
        m_insets[2] = r;
        m_insets[3] = b;
    }
    else
        learnFrame(handle);
    left = m_insets[0];
    top = m_insets[1];
    right = m_insets[2];
    bottom = m_insets[3];
}

void cGlRenderSystem::placeWindow(WindowId window, Bool fullscreen, Int left, Int top, Int width, Int height)
{
    SDL_Window* handle = windowOf(window);
    if (handle == nullptr)
        return;
    // Once shown in full screen the window has no frame to ask about.
    learnFrame(handle);
    if (fullscreen)
    {
        SDL_SetWindowFullscreen(handle, SDL_WINDOW_FULLSCREEN_DESKTOP);
        // A window not shown yet is mapped straight in full screen, never framed at its own size first. SDL keeps
        // the switch of a hidden window for when it shows it, and writes the window's states without full screen
        // meanwhile: the mark comes after.
        if ((SDL_GetWindowFlags(handle) & SDL_WINDOW_HIDDEN) != 0)
            markFullscreenBeforeShowing(handle);
        return;
    }
    if (SDL_GetWindowFlags(handle) & SDL_WINDOW_FULLSCREEN)
        SDL_SetWindowFullscreen(handle, 0);
    // SDL places and sizes the client area; the frame goes around it.
    Int l = 0, t = 0, r = 0, b = 0;
    getFrameInsets(window, l, t, r, b);
    SDL_SetWindowSize(handle, width - l - r, height - t - b);
    SDL_SetWindowPosition(handle, left + l, top + t);
}

void cGlRenderSystem::learnFrame(SDL_Window* handle)
{
    // Asked once, while the window is still hidden: a shown window's frame is read as it is.
    if (m_frameAsked || handle == nullptr || (SDL_GetWindowFlags(handle) & SDL_WINDOW_HIDDEN) == 0)
        return;
    m_frameAsked = true;
    if (m_insets[0] + m_insets[1] + m_insets[2] + m_insets[3] != 0)
        return;
    int l = 0, t = 0, r = 0, b = 0;
    if (!estimateFrame(handle, l, t, r, b))
        return;
    m_insets[0] = l;
    m_insets[1] = t;
    m_insets[2] = r;
    m_insets[3] = b;
}

} // namespace Platform::gl

#pragma once
// Shows one area of a window's back buffer without a swap, where the window system promises to copy that area alone
// and to leave the back buffer as it was: GLX_MESA_copy_sub_buffer on an X11 window. Elsewhere it is unavailable and
// the device shows every frame by a swap. Owned by the GL device; it draws nothing and changes no GL state.
// Setting the environment variable KAVORIM_WHOLE_PRESENT to anything but "" or "0" makes it unavailable everywhere,
// so a run can see the swap's path on a system that offers the copy.
struct SDL_Window;

namespace Platform::gl
{

class cGlAreaPresenter
{
public:
    // Looks for the promise on the window, whose GL context is current; false when it is not there.
    bool open(SDL_Window* window);
    bool available() const { return m_copy != nullptr; }
    // Copies an area of the back buffer to the window: window pixels, rows counted from the bottom.
    void present(int x, int y, int width, int height) const;

private:
    // glXCopySubBufferMESA as SDL gives it, and the X display and window it copies to, as opaque handles.
    void (*m_copy)() = nullptr;
    void* m_display = nullptr;
    unsigned long m_window = 0;
};

} // namespace Platform::gl

#pragma once
// Shows one area of a frame on a window without a swap: the area's pixels are put on an X11 window as they are,
// which leaves the window's GL buffers alone. Elsewhere it is unavailable and the device shows every frame by a
// swap. Owned by the GL device; it draws nothing and changes no GL state.
// Setting the environment variable KAVORIM_WHOLE_PRESENT to anything but "" or "0" makes it unavailable everywhere,
// so a run can see the swap's path on a system that offers the area.
#include <cstddef>

struct SDL_Window;

namespace Platform::gl
{

class cGlAreaPresenter
{
public:
    cGlAreaPresenter() = default;
    cGlAreaPresenter(const cGlAreaPresenter&) = delete;
    cGlAreaPresenter& operator=(const cGlAreaPresenter&) = delete;
    ~cGlAreaPresenter();
    // Looks at the window (an X11 window whose pixels are 32-bit 0xAARRGGBB words); false when its pixels cannot be
    // put as the device reads them.
    bool open(SDL_Window* window);
    bool available() const { return m_gc != nullptr; }
    // Puts an area of width x height pixels on the window at (x, y) from its top-left corner: rows from the top,
    // each width 8-bit B, G, R, A quadruples, tightly packed. The pixels are read before it returns.
    void present(int x, int y, int width, int height, unsigned char* pixels) const;

private:
    // The X display, window, visual and graphics context, as opaque handles.
    void* m_display = nullptr;
    unsigned long m_window = 0;
    void* m_visual = nullptr;
    int m_depth = 0;
    void* m_gc = nullptr;
};

} // namespace Platform::gl

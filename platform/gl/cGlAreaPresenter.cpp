// Implements: the area put on SDL's x11 video driver, through the X connection SDL opened, in the window's own
// visual when that takes 32-bit 0xAARRGGBB words. Not implemented: shared-memory images, other video drivers.
#include "platform/gl/cGlAreaPresenter.h"

#include "platform/gl/x11Window.h"

#include <cstdlib>
#include <cstring>

namespace Platform::gl
{

namespace
{

// An image of the window's visual over the caller's pixels, described in full so that Xlib allocates nothing.
bool describe(XImage& image, Visual* visual, int depth, int width, int height, unsigned char* pixels)
{
    std::memset(&image, 0, sizeof(image));
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(pixels);
    // B, G, R, A bytes in memory are the word 0xAARRGGBB of a least-significant-byte-first image.
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = depth;
    image.bytes_per_line = width * 4;
    image.bits_per_pixel = 32;
    image.red_mask = visual->red_mask;
    image.green_mask = visual->green_mask;
    image.blue_mask = visual->blue_mask;
    return XInitImage(&image) != 0;
}

} // namespace

cGlAreaPresenter::~cGlAreaPresenter()
{
    if (m_gc != nullptr)
        XFreeGC(static_cast<Display*>(m_display), static_cast<GC>(m_gc));
}

bool cGlAreaPresenter::open(SDL_Window* window)
{
    if (m_gc != nullptr)
        XFreeGC(static_cast<Display*>(m_display), static_cast<GC>(m_gc));
    m_gc = nullptr;
    if (const char* whole = std::getenv("KAVORIM_WHOLE_PRESENT");
        whole != nullptr && whole[0] != '\0' && std::strcmp(whole, "0") != 0)
        return false;
    Display* display = nullptr;
    Window xWindow = 0;
    if (!x11WindowOf(window, display, xWindow))
        return false;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, xWindow, &attributes) == 0 || attributes.visual == nullptr)
        return false;
    Visual* visual = attributes.visual;
    // The server must take the image as it is: 8-bit channels in 32-bit pixels, as the GL driver itself puts its
    // pictures on the window (a direct-colour visual maps them through the window's colour map either way).
    if ((visual->c_class != TrueColor && visual->c_class != DirectColor) || visual->red_mask != 0xFF0000 ||
        visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF || (attributes.depth != 24 && attributes.depth != 32))
        return false;
    int formats = 0;
    bool wholeWords = false;
    if (XPixmapFormatValues* list = XListPixmapFormats(display, &formats))
    {
        for (int i = 0; i < formats; ++i)
            wholeWords = wholeWords || (list[i].depth == attributes.depth && list[i].bits_per_pixel == 32);
        XFree(list);
    }
    unsigned char pixel[4] = {};
    XImage probe;
    if (!wholeWords || !describe(probe, visual, attributes.depth, 1, 1, pixel))
        return false;
    GC gc = XCreateGC(display, xWindow, 0, nullptr);
    if (gc == nullptr)
        return false;
    m_display = display;
    m_window = xWindow;
    m_visual = visual;
    m_depth = attributes.depth;
    m_gc = gc;
    return true;
}

void cGlAreaPresenter::present(int x, int y, int width, int height, unsigned char* pixels) const
{
    XImage image;
    if (m_gc == nullptr || width <= 0 || height <= 0 ||
        !describe(image, static_cast<Visual*>(m_visual), m_depth, width, height, pixels))
        return;
    auto* display = static_cast<Display*>(m_display);
    XPutImage(display, m_window, static_cast<GC>(m_gc), &image, 0, 0, x, y, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    // Sent now, so the window shows the frame without waiting for the next request.
    XFlush(display);
}

} // namespace Platform::gl

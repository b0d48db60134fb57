/*
 * Decodes a PNG block with libpng's simplified API. Reading the header fills in the width and
 * height, the output format is set to BGRA, and libpng writes the rows into a newly allocated
 * A8R8G8B8 image. cPngImage owns the png_image, so its state is freed on return and when an error
 * is thrown.
 */
#include "engine/graphics/decode/decodePng.h"

#include "engine/core/Guard.h"

#include <png.h>

namespace
{

// libpng's simplified reader keeps its own jump point inside the library; this only frees its state.
class cPngImage
{
public:
    cPngImage() { m_image.version = PNG_IMAGE_VERSION; }
    ~cPngImage() { png_image_free(&m_image); }
    cPngImage(const cPngImage&) = delete;
    cPngImage& operator=(const cPngImage&) = delete;

    png_image* operator->() { return &m_image; }
    png_image* get() { return &m_image; }

private:
    png_image m_image{};
};

} // namespace

sDecodedImage decodePng(std::span<const Byte> data)
{
    return Engine::guard("sDecodedImage decodePng(std::span<const Byte> data)", [&] {
        cPngImage png;
        if (!png_image_begin_read_from_memory(png.get(), data.data(), data.size()))
            throwImageError("PNG", png->message);
        checkImageSize("PNG", png->width, png->height);
        // The format is set between begin_read and finish_read. BGRA matches A8R8G8B8's byte
        // order, so no later conversion is needed.
        png->format = PNG_FORMAT_BGRA;
        sDecodedImage image = sDecodedImage::allocate(png->width, png->height, ePixelFormat::A8R8G8B8);
        // image.pitch is passed as the row stride, and null is passed for both the background and
        // the colormap.
        if (!png_image_finish_read(png.get(), nullptr, image.writableRow(0), static_cast<png_int_32>(image.pitch),
                                   nullptr))
            throwImageError("PNG", png->message);
        return image;
    });
}

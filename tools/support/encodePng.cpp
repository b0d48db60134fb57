/*
 * Encodes an in-memory image as PNG bytes with libpng's simplified write API and can write those
 * bytes to a file. encodePng maps the pixel layout to a libpng format and checks the palette and
 * pixels. It then calls png_image_write_to_memory twice: first to learn the size, then to fill a
 * vector of that size. writePng encodes before opening the file, so a failed encode creates no
 * file. Every failure returns empty or false, with a message in the optional error string.
 */
#include "tools/support/encodePng.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{

png_uint_32 formatOf(ePngPixels layout)
{
    switch (layout)
    {
    case ePngPixels::gray:
        return PNG_FORMAT_GRAY;
    case ePngPixels::grayAlpha:
        return PNG_FORMAT_GA;
    case ePngPixels::rgb:
        return PNG_FORMAT_RGB;
    case ePngPixels::rgba:
        return PNG_FORMAT_RGBA;
    case ePngPixels::bgra:
        return PNG_FORMAT_BGRA;
    case ePngPixels::rgbaPalette:
        return PNG_FORMAT_RGBA_COLORMAP;
    }
    // Any value outside the enum falls back to RGBA.
    return PNG_FORMAT_RGBA;
}

void setError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

} // namespace

std::vector<std::uint8_t> encodePng(const sPngImage& image, std::string* error)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = formatOf(image.layout);
    const void* palette = nullptr;
    if (image.layout == ePngPixels::rgbaPalette)
    {
        // Four bytes per entry: 1024 bytes gives 256 entries, while 1026 bytes fails the remainder
        // check.
        png.colormap_entries = static_cast<png_uint_32>(image.palette.size() / 4);
        palette = image.palette.data();
        if (png.colormap_entries == 0 || png.colormap_entries > 256 || image.palette.size() % 4 != 0)
        {
            setError(error, "a palette holds 1 to 256 RGBA entries");
            return {};
        }
    }
    if (image.pixels == nullptr || image.width == 0 || image.height == 0)
    {
        setError(error, "no pixels");
        return {};
    }
    png_alloc_size_t size = 0;
    // With no buffer, libpng only reports the number of bytes it needs in size.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels, 0, palette))
    {
        setError(error, png.message);
        return {};
    }
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels, 0, palette))
    {
        setError(error, png.message);
        return {};
    }
    // The second call sets size to the bytes actually written, and the vector is trimmed to that.
    bytes.resize(size);
    return bytes;
}

bool writePng(const std::filesystem::path& path, const sPngImage& image, std::string* error)
{
    const std::vector<std::uint8_t> bytes = encodePng(image, error);
    // An empty result means encodePng failed and has already set the message.
    if (bytes.empty())
        return false;
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr)
    {
        setError(error, "cannot create " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // errno is saved before fclose can overwrite it, so a short fwrite reports its own cause and a
    // failed close reports fclose's.
    const int savedErrno = errno;
    if (std::fclose(file) != 0 || !written)
    {
        setError(error, "cannot write " + path.string() + ": " + std::strerror(written ? errno : savedErrno));
        std::remove(path.string().c_str());
        return false;
    }
    return true;
}

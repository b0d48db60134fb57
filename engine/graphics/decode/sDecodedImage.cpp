/*
 * Holds the helpers the decoders share: byte counts per format, the size limits and the error they
 * throw, allocation of an image with its own tightly packed rows, and copying or converting rows.
 * Conversions read each source row through row(), so a padded pitch is honoured, and write through
 * writableRow() into freshly allocated A8R8G8B8 or A8 records.
 */
#include "engine/graphics/decode/sDecodedImage.h"

#include "engine/core/cString.h"

#include <algorithm>
#include <cstring>

UInt bytesPerPixel(ePixelFormat format)
{
    switch (format)
    {
    case ePixelFormat::A8R8G8B8:
        return 4;
    case ePixelFormat::A8:
        return 1;
    // Every remaining format is one 16-bit word a pixel.
    default:
        return 2;
    }
}

Bool isAcceptableImageSize(std::size_t width, std::size_t height)
{
    // Both sides are checked against 8192 before the product is taken, so it cannot overflow; 8192
    // × 2048 passes, while 8192 × 4096 exceeds the 2^24-pixel limit.
    return width > 0 && height > 0 && width <= ImageLimits::maxSide && height <= ImageLimits::maxSide &&
           width * height <= ImageLimits::maxPixels;
}

void throwImageError(const char* kind, const String& reason)
{
    throw Engine::cTrace("Invalid " + String(kind) + " data: " + reason);
}

void checkImageSize(const char* kind, std::size_t width, std::size_t height)
{
    if (!isAcceptableImageSize(width, height))
        throwImageError(kind, "image size " + std::to_string(width) + " x " + std::to_string(height) +
                                  " is empty or too large");
}

sDecodedImage sDecodedImage::allocate(UInt width, UInt height, ePixelFormat format)
{
    sDecodedImage image;
    image.width = width;
    image.height = height;
    image.format = format;
    image.pitch = width * bytesPerPixel(format);
    const std::size_t size = static_cast<std::size_t>(image.pitch) * height;
    // Every decoder writes every byte, so the buffer is not cleared first.
    image.storage = std::make_unique_for_overwrite<Byte[]>(size);
    image.pixels = std::span<const Byte>(image.storage.get(), size);
    return image;
}

void sDecodedImage::copyRowsTo(Byte* destination, std::size_t destinationPitch, UInt destinationWidth,
                               UInt destinationHeight) const
{
    // Only the overlap is copied: a 300 × 200 image into a 256 × 256 texture copies the first 256
    // pixels of each of its 200 rows.
    const std::size_t bytes = static_cast<std::size_t>(std::min(width, destinationWidth)) * bytesPerPixel(format);
    const UInt rows = std::min(height, destinationHeight);
    for (UInt y = 0; y < rows; ++y)
        std::memcpy(destination + y * destinationPitch, row(y), bytes);
}

sDecodedImage toA8R8G8B8(const sDecodedImage& image)
{
    sDecodedImage result = sDecodedImage::allocate(image.width, image.height, ePixelFormat::A8R8G8B8);
    // Repeats the top bits in the low ones so full scale maps to 255: 5-bit 31 gives 248 | 7 =
    // 255, 5-bit 16 gives 128 | 4 = 132.
    const auto widen = [](UInt value, UInt bits) {
        return static_cast<Byte>((value << (8 - bits)) | (value >> (2 * bits - 8)));
    };
    for (UInt y = 0; y < image.height; ++y)
    {
        const Byte* in = image.row(y);
        Byte* out = result.writableRow(y);
        if (image.format == ePixelFormat::A8R8G8B8)
        {
            std::memcpy(out, in, result.rowBytes());
            continue;
        }
        if (image.format == ePixelFormat::A8)
        {
            for (UInt x = 0; x < image.width; ++x, out += 4)
            {
                out[0] = out[1] = out[2] = 255;
                out[3] = in[x];
            }
            continue;
        }
        for (UInt x = 0; x < image.width; ++x, in += 2, out += 4)
        {
            // Words are little-endian; their low five bits are blue, which goes to byte 0 of the
            // blue, green, red, alpha output.
            const UInt word = static_cast<UInt>(in[0]) | static_cast<UInt>(in[1]) << 8;
            switch (image.format)
            {
            case ePixelFormat::R5G6B5:
                out[0] = widen(word & 0x1F, 5);
                out[1] = widen((word >> 5) & 0x3F, 6);
                out[2] = widen(word >> 11, 5);
                out[3] = 255;
                break;
            case ePixelFormat::A1R5G5B5:
                out[0] = widen(word & 0x1F, 5);
                out[1] = widen((word >> 5) & 0x1F, 5);
                out[2] = widen((word >> 10) & 0x1F, 5);
                out[3] = word & 0x8000 ? 255 : 0;
                break;
            default: // A4R4G4B4
                // Multiplying 4 bits by 17 repeats the nibble: 15 becomes 255, 8 becomes 136.
                out[0] = static_cast<Byte>((word & 0xF) * 17);
                out[1] = static_cast<Byte>(((word >> 4) & 0xF) * 17);
                out[2] = static_cast<Byte>(((word >> 8) & 0xF) * 17);
                out[3] = static_cast<Byte>((word >> 12) * 17);
                break;
            }
        }
    }
    return result;
}

std::optional<sDecodedImage> toA8IfWhite(const sDecodedImage& image)
{
    if (image.format != ePixelFormat::A8R8G8B8)
        return std::nullopt;
    // Coloured pictures end the scan at their first coloured pixel, mostly the first row.
    for (UInt y = 0; y < image.height; ++y)
    {
        const Byte* in = image.row(y);
        for (UInt x = 0; x < image.width; ++x, in += 4)
            if ((in[0] & in[1] & in[2]) != 255)
                return std::nullopt;
    }
    sDecodedImage result = sDecodedImage::allocate(image.width, image.height, ePixelFormat::A8);
    for (UInt y = 0; y < image.height; ++y)
    {
        const Byte* in = image.row(y);
        Byte* out = result.writableRow(y);
        for (UInt x = 0; x < image.width; ++x)
            out[x] = in[4 * x + 3];
    }
    return result;
}

#include "engine/graphics/decode/sDecodedImage.h"

#include "engine/core/cString.h"

#include <algorithm>
#include <cstring>

UInt bytesPerPixel(ePixelFormat format)
{
    return format == ePixelFormat::A8R8G8B8 ? 4 : 2;
}

Bool isAcceptableImageSize(std::size_t width, std::size_t height)
{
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
    const std::size_t bytes = static_cast<std::size_t>(std::min(width, destinationWidth)) * bytesPerPixel(format);
    const UInt rows = std::min(height, destinationHeight);
    for (UInt y = 0; y < rows; ++y)
        std::memcpy(destination + y * destinationPitch, row(y), bytes);
}

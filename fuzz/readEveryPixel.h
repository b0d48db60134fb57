#pragma once
// Shared by the image fuzz targets: touches every byte a decoded image claims to hold, so that the sanitizer
// sees any row or pitch that reaches past the pixels.
#include "engine/graphics/decode/sDecodedImage.h"

#include <cstdint>

inline void readEveryPixel(const sDecodedImage& image)
{
    if (image.height == 0)
        return;
    volatile Byte sum = 0;
    for (UInt y = 0; y < image.height; ++y)
    {
        const Byte* row = image.row(y);
        for (UInt i = 0; i < image.rowBytes(); ++i)
            sum = static_cast<Byte>(sum + row[i]);
    }
    if (image.pixels.size() < static_cast<std::size_t>(image.height - 1) * image.pitch + image.rowBytes())
        __builtin_trap();
}

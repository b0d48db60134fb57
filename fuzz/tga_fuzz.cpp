// Arbitrary bytes through the particle library's TGA decoder: an image whose every pixel can be read, or a refusal
// that leaves the record empty.
#include "engine/particles/NovaImage.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 24))
        return 0;
    NovaParticles::CImageRecord image;
    if (!NovaParticles::DecodeTga(data, static_cast<int>(size), image))
    {
        if (image.width != 0 || image.height != 0 || image.pixels)
            __builtin_trap();
        return 0;
    }
    if (image.width <= 0 || image.height <= 0 || !image.pixels)
        __builtin_trap();
    volatile std::uint8_t sum = 0;
    const std::size_t bytes = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    for (std::size_t i = 0; i < bytes; ++i)
        sum = static_cast<std::uint8_t>(sum + image.pixels[i]);
    return 0;
}

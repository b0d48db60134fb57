#pragma once
// The device texture sizes an image is uploaded into, in the order the upload tries them: the image's own size
// first, then the smallest powers of two that hold it. The image's own size stays the size reported upwards.
#include "engine/core/Types.h"

#include <array>

struct sTextureSizes
{
    struct sSize
    {
        UInt width = 0;
        UInt height = 0;
        bool operator==(const sSize&) const = default;
    };

    // The decoded image's size: what the image information reports, whatever texture was created.
    sSize image;
    // attempts[0] = the image's size; attempts[1] = each side raised to a power of two (equal to attempts[0]
    // when both sides already are one, so the second attempt is then not worth making).
    std::array<sSize, 2> attempts;
};

// The smallest power of two (1, 2, 4, ...) not below value; 1 for 0, 0 when none fits in 32 bits.
UInt nextPowerOfTwo(UInt value);

sTextureSizes textureSizesFor(UInt width, UInt height);

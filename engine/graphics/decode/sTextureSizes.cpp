/*
 * Gives the two sizes tried for an image: 300 × 200 yields 300 × 200, then 512 × 256.
 */
#include "engine/graphics/decode/sTextureSizes.h"

UInt nextPowerOfTwo(UInt value)
{
    UInt power = 1;
    while (power < value)
    {
        // Shifting on would give 0 and loop forever.
        if (power == 0x80000000u)
            return 0;
        power <<= 1;
    }
    return power;
}

sTextureSizes textureSizesFor(UInt width, UInt height)
{
    sTextureSizes sizes;
    sizes.image = {width, height};
    sizes.attempts[0] = {width, height};
    sizes.attempts[1] = {nextPowerOfTwo(width), nextPowerOfTwo(height)};
    return sizes;
}

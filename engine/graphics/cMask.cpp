/*
 * Stores a one-bit-per-pixel opacity mask in a byte vector. Pixel (x, y) is bit y * width + x, and
 * within each byte the first pixel is the most significant bit.
 */
#include "engine/graphics/cMask.h"

void cMask::resize(UInt newWidth, UInt newHeight)
{
    if (newWidth == width && newHeight == height)
        return;
    // The size is computed, not rounded up: 10 x 3 = 30 bits gives 30 / 8 + 1 = 4 bytes, and 16
    // bits gives 3 bytes, one of them spare.
    bits.resize(static_cast<std::size_t>(newWidth) * newHeight / 8 + 1, 0);
    width = newWidth;
    height = newHeight;
}

void cMask::set(UInt x, UInt y, Bool opaque)
{
    if (x >= width || y >= height)
        return;
    const std::size_t i = static_cast<std::size_t>(y) * width + x;
    // For example, pixel 10 lies in byte 1, and its mask is 0x80 >> 2 = 0x20.
    const Byte bit = static_cast<Byte>(0x80u >> (i % 8));
    if (opaque)
        bits[i / 8] |= bit;
    else
        bits[i / 8] &= static_cast<Byte>(~bit);
}

Bool cMask::isOpaque(Int x, Int y) const
{
    if (bits.empty() || x < 0 || y < 0 || static_cast<UInt>(x) >= width || static_cast<UInt>(y) >= height)
        return false;
    const std::size_t i = static_cast<std::size_t>(y) * width + static_cast<UInt>(x);
    // The fields are public and can disagree with bits, so the size check keeps the read inside
    // the vector.
    return i / 8 < bits.size() && (bits[i / 8] & (0x80u >> (i % 8))) != 0;
}

#pragma once
// The opacity of an image, one bit per pixel row by row (the first pixel of a byte is its most significant
// bit; a set bit means opaque). The buttons test clicks against it; an empty byte array means there is no mask.
#include "engine/core/Types.h"

#include <vector>

class cMask
{
public:
    std::vector<Byte> bits;
    UInt width = 0;
    UInt height = 0;

    // Nothing happens when the size is unchanged; otherwise the bytes grow with zeros at the end, or are cut, to
    // (w x h) / 8 + 1 bytes, the bytes kept staying as they were.
    void resize(UInt newWidth, UInt newHeight);
    void set(UInt x, UInt y, Bool opaque);
    // Whether the pixel is opaque; false outside the mask and when there is none.
    Bool isOpaque(Int x, Int y) const;
    Bool isEmpty() const { return bits.empty(); }
};

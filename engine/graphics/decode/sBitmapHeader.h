#pragma once
// The header of an uncompressed bitmap handed to the screenshot writer: rows bottom-up, each padded as the
// bit count requires (16-bit rows to an even number of pixels, 24-bit rows to a multiple of 4 bytes).
#include "engine/core/Types.h"

struct sBitmapHeader
{
    Int width = 0;
    Int height = 0;
    UInt16 bitCount = 0;
};

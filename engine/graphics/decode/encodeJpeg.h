#pragma once
// JPEG encoding of pixel rows held in memory, through libjpeg (screenshots: quality 80, baseline tables).
#include "engine/core/Types.h"

#include <cstddef>
#include <span>
#include <vector>

// The layout of the rows handed to encodeJpeg; the fourth byte of 4-byte pixels is ignored.
enum class eJpegInput
{
    Rgb,
    Rgba,
    Bgra,
};

constexpr Int screenshotJpegQuality = 80;

// Encodes width × height pixels, rows top first and pitch bytes apart, as a baseline JPEG of the given quality
// (1 to 100). False, with the reason in failure and result empty, when a side is 0 or beyond 65,500, the pitch
// is shorter than a row, the pixels are fewer than the rows need, or the library fails.
Bool encodeJpeg(std::span<const Byte> pixels, UInt width, UInt height, std::size_t pitch, eJpegInput input, Int quality,
                std::vector<Byte>& result, String& failure);

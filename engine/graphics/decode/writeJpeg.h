#pragma once
// Writes a bottom-up bitmap as a JPEG file at quality 80 (the screenshot's format).
#include "engine/graphics/decode/sBitmapHeader.h"

// 5-bit channel values widened to bytes: 0 stays 0, v from 1 to 30 becomes 8 × (v + 1), 31 becomes 255.
Byte expandRgb555(UInt value);

// Converts the bitmap's rows to top-down rows of red, green and blue bytes (16-, 24- and 32-bit bitmaps).
// Without an error-text object: false. Without pixels or header, with a side ≤ 0, or with output rows shorter
// than width × 3 bytes: "Invalid input data", false. Any other bit count (1, 4 and 8 included, which would need
// a palette): "Invalid bitmap bit count", false. Else the error text is emptied and true returned.
Bool bitmapRowsToRgb(WString* errorText, const void* bits, const sBitmapHeader* header, Int bytesPerRow,
                     Byte* const* rows);

// With a header but no error-text object: false. Without a header, or with an empty file name: "Invalid input
// data" (when an error-text object is given), false. Otherwise the error text receives "" on success, or the
// failure: the conversion's, "Cannot open " followed by the file name, or "Cannot write " followed by it. The
// image is encoded before the file is opened, so a failed conversion leaves no file behind, and a failed write
// removes the file.
Bool writeJpeg(const WString& fileName, const void* bits, const sBitmapHeader* header, WString* errorText);

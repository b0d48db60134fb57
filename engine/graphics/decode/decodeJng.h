#pragma once
// JNG images (a JPEG colour image with an optional alpha channel, in PNG-style chunks) as A8R8G8B8 rows: the
// colour through libjpeg, an alpha channel either deflated like a PNG greyscale image (zlib) or a JPEG greyscale
// image. Images without alpha are opaque.
#include "engine/graphics/decode/sDecodedImage.h"

// Throws "Invalid JNG data: ..." for a damaged chunk (length past the end, wrong CRC), a missing or malformed
// header, a colour or alpha part that cannot be decoded or whose size differs from the header's, and for the
// variants not supported: 12-bit samples, alpha filter methods other than 0, interlaced alpha.
sDecodedImage decodeJng(std::span<const Byte> data);

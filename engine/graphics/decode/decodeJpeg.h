#pragma once
// JPEG images through libjpeg: colour and greyscale images become A8R8G8B8 rows with alpha 255.
#include "engine/graphics/decode/sDecodedImage.h"

// Throws "Invalid JPEG data: ..." (with libjpeg's reason) for a corrupt, truncated, CMYK or oversized image.
sDecodedImage decodeJpeg(std::span<const Byte> data);

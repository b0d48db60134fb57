#pragma once
// PNG images through libpng: any colour type and bit depth becomes A8R8G8B8 rows.
#include "engine/graphics/decode/sDecodedImage.h"

// Throws "Invalid PNG data: ..." (with libpng's reason) for a corrupt, truncated or oversized image.
sDecodedImage decodePng(std::span<const Byte> data);

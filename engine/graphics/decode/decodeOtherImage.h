#pragma once
// Images in the formats the engine does not decode itself but a general loader reads (BMP, TGA, PPM/PGM),
// through stb_image, as A8R8G8B8 rows.
#include "engine/graphics/decode/sDecodedImage.h"

// Throws "Invalid image data: ..." when the block is in none of these formats or cannot be decoded.
sDecodedImage decodeOtherImage(std::span<const Byte> data);

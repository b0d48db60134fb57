#pragma once
// The engine's own RAW images: "RAW", a pixel-type byte, 16-bit width and height, then the rows in the device
// layout of their format. The pixels are used in place: the result points into the caller's block.
#include "engine/graphics/decode/sDecodedImage.h"

// Throws "Invalid RAW data: ..." when the block is not RAW, or is shorter than its header promises.
sDecodedImage decodeRaw(std::span<const Byte> data);

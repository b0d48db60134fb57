#pragma once
// The engine's own decoding of an image block, the device-free half of making a texture from memory.
//
// The upload step calls decodeImage first; when it answers nullopt, decodeOtherImage (the formats a general
// loader reads). It then creates a texture of textureSizesFor(width, height).attempts[0], and when the device
// refuses that size, of attempts[1], in image.format, and copies with image.copyRowsTo into the locked level 0.
// The image's own width and height are what it reports as the image's size.
#include "engine/graphics/decode/sDecodedImage.h"

#include <optional>

// Tests, in this order: RAW ("RAW"), JPEG (FF D8), PNG (89 "PNG"), JNG (8B "JNG"), PVR ("PVR!" at offset 44 of
// at least 49 bytes). nullopt when the block is none of these, and for PVR data whose pixel type is not PVRTC.
// RAW pixels stay in the block, which must then outlive the result. Throws "Invalid <kind> data: ..." when the
// block is one of these kinds but cannot be decoded.
std::optional<sDecodedImage> decodeImage(std::span<const Byte> data);

#pragma once
// PVRTC-compressed PVR images (legacy 52-byte header; the top level only) decompressed to A8R8G8B8 rows.
#include "engine/graphics/decode/sDecodedImage.h"

#include <optional>

// Pixel types of the PVR header that are decoded.
namespace PvrPixelType
{
constexpr Byte pvrtc2 = 24;
constexpr Byte pvrtc4 = 25;
} // namespace PvrPixelType

// nullopt for PVR data of another pixel type (not decoded). Throws "Invalid PVR data: ..." when the block is
// not PVR data, a side is not a power of two or is too large, or the compressed data is cut short.
std::optional<sDecodedImage> decodePvr(std::span<const Byte> data);

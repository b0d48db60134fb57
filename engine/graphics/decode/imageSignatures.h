#pragma once
// Recognises image data by its first bytes, never by a file's extension.
#include "engine/core/Types.h"

#include <cstddef>
#include <span>

// FF D8
Bool isJpegSignature(std::span<const Byte> data);
// 89 50 4E 47
Bool isPngSignature(std::span<const Byte> data);
// 8B 4A 4E 47
Bool isJngSignature(std::span<const Byte> data);
// "RAW"
Bool isRawSignature(std::span<const Byte> data);
// "PVR!" at offset 44 of a block of at least 49 bytes.
Bool isPvrData(std::span<const Byte> data);

// What the renderer answers for a block before decoding it: false below 4 bytes; true for the PNG, JNG, JPEG
// and RAW signatures and for PVR data; false for anything else.
Bool isImageData(const void* data, std::size_t size);

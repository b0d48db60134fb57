#pragma once
// A decoded image in memory: its size, pixel format and rows, top row first, ready to be copied into a texture.
// The pixels live in the record's own buffer, or (RAW data) in the caller's block, which must then outlive it.
#include "engine/core/Types.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>

// Pixel formats of decoded images. The values are the device's texture-format numbers.
enum class ePixelFormat : UInt
{
    A8R8G8B8 = 21, // 4 bytes: blue, green, red, alpha
    R5G6B5 = 23,   // 16-bit little-endian words
    A1R5G5B5 = 25,
    A4R4G4B4 = 26,
    A8 = 28, // 1 byte: alpha alone over white (what a white picture with alpha keeps)
};

UInt bytesPerPixel(ePixelFormat format);

// Every decoder refuses images beyond these before it allocates anything.
namespace ImageLimits
{
constexpr UInt maxSide = 8192;
constexpr UInt maxPixels = 1u << 24;
} // namespace ImageLimits

// True when an image of this size may be decoded: neither side 0, within both limits.
Bool isAcceptableImageSize(std::size_t width, std::size_t height);

// Throws the decoders' error: "Invalid <kind> data: <reason>".
[[noreturn]] void throwImageError(const char* kind, const String& reason);
// Throws the decoders' error unless isAcceptableImageSize.
void checkImageSize(const char* kind, std::size_t width, std::size_t height);

struct sDecodedImage
{
    UInt width = 0;
    UInt height = 0;
    ePixelFormat format = ePixelFormat::A8R8G8B8;
    // Bytes from the start of one row to the next; at least width × bytes per pixel.
    UInt pitch = 0;
    // The rows, (height − 1) × pitch + width × bytes per pixel bytes at least.
    std::span<const Byte> pixels;
    // The record's own pixels; empty when they are the caller's.
    std::unique_ptr<Byte[]> storage;

    // A record with its own, uninitialised, tightly packed rows.
    static sDecodedImage allocate(UInt width, UInt height, ePixelFormat format);

    UInt rowBytes() const { return width * bytesPerPixel(format); }
    const Byte* row(UInt y) const { return pixels.data() + static_cast<std::size_t>(y) * pitch; }
    // Writable rows; only for records that own their pixels.
    Byte* writableRow(UInt y) { return storage.get() + static_cast<std::size_t>(y) * pitch; }

    // Copies the image row by row into a locked texture of the given size (rows destinationPitch bytes apart):
    // image row r goes to r × destinationPitch. Texels right of and below the image are not written; an image
    // larger than the destination is cut to it.
    void copyRowsTo(Byte* destination, std::size_t destinationPitch, UInt destinationWidth,
                    UInt destinationHeight) const;
};

// The image as A8R8G8B8 rows of its own (what the mask builders read): 16-bit channels widened by repeating
// their high bits (5 bits v → v × 8 + v / 4, 4 bits v → v × 17), a missing alpha 255, a 1-bit alpha 0 or 255,
// an alpha-only image white.
sDecodedImage toA8R8G8B8(const sDecodedImage& image);

// An A8R8G8B8 image whose every pixel is white, as its alpha alone (A8): a quarter of the memory, and it samples
// the same, since an A8 texture reads as white with that alpha. Nothing for any other image.
std::optional<sDecodedImage> toA8IfWhite(const sDecodedImage& image);

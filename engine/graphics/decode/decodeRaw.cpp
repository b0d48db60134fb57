/*
 * Checks a RAW block's signature and header, reads the format byte and the two 16-bit
 * little-endian sides, checks them against the size limits, and returns a record whose pixels are
 * a subspan view into the caller's block rather than a copy. Each failure is thrown through
 * throwImageError inside Engine::guard.
 */
#include "engine/graphics/decode/decodeRaw.h"

#include "engine/core/Guard.h"
#include "engine/graphics/decode/imageSignatures.h"

namespace
{

constexpr std::size_t headerSize = 8;

UInt readU16(std::span<const Byte> data, std::size_t offset)
{
    // Little-endian: the bytes 04 01 give 0x0104 = 260.
    return static_cast<UInt>(data[offset]) | static_cast<UInt>(data[offset + 1]) << 8;
}

ePixelFormat rawFormat(Byte type)
{
    switch (type)
    {
    case 1:
        return ePixelFormat::R5G6B5;
    case 2:
        return ePixelFormat::A4R4G4B4;
    case 3:
        return ePixelFormat::A1R5G5B5;
    // Any byte other than 1 to 3, including 0, falls back to 4-byte A8R8G8B8 rows.
    default:
        return ePixelFormat::A8R8G8B8;
    }
}

} // namespace

sDecodedImage decodeRaw(std::span<const Byte> data)
{
    return Engine::guard("sDecodedImage decodeRaw(std::span<const Byte> data)", [&] {
        if (!isRawSignature(data))
            throwImageError("RAW", "no RAW signature");
        if (data.size() < headerSize)
            throwImageError("RAW", "the header is cut short");
        sDecodedImage image;
        image.format = rawFormat(data[3]);
        image.width = readU16(data, 4);
        image.height = readU16(data, 6);
        checkImageSize("RAW", image.width, image.height);
        image.pitch = image.rowBytes();
        const std::size_t size = static_cast<std::size_t>(image.pitch) * image.height;
        // The header's promise is checked against the block before any pixel is read.
        if (data.size() - headerSize < size)
            throwImageError("RAW", "the pixels are cut short");
        image.pixels = data.subspan(headerSize, size);
        return image;
    });
}

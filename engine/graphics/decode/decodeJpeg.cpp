/*
 * Decodes a JPEG block through cJpegReader into a newly allocated A8R8G8B8 image. Any reader
 * failure becomes a JPEG image error carrying libjpeg's message.
 */
#include "engine/graphics/decode/decodeJpeg.h"

#include "engine/core/Guard.h"
#include "engine/graphics/decode/cJpegReader.h"

sDecodedImage decodeJpeg(std::span<const Byte> data)
{
    return Engine::guard("sDecodedImage decodeJpeg(std::span<const Byte> data)", [&] {
        cJpegReader reader;
        if (!reader.readHeader(data))
            throwImageError("JPEG", reader.message());
        // The size is checked after the header is read and before allocation, so only sizes that
        // checkImageSize accepts are allocated.
        checkImageSize("JPEG", reader.width(), reader.height());
        sDecodedImage image = sDecodedImage::allocate(reader.width(), reader.height(), ePixelFormat::A8R8G8B8);
        if (!reader.readRows(cJpegReader::eOutput::Bgra, image.writableRow(0), image.pitch))
            throwImageError("JPEG", reader.message());
        return image;
    });
}

/*
 * Picks a decoder for an image block by testing its leading bytes. The first test that matches
 * decides the decoder, and that decoder's image or exception is passed on. A block that matches no
 * test gives nullopt, so the caller can go on to another path.
 */
#include "engine/graphics/decode/decodeImage.h"

#include "engine/core/Guard.h"
#include "engine/graphics/decode/decodeJng.h"
#include "engine/graphics/decode/decodeJpeg.h"
#include "engine/graphics/decode/decodePng.h"
#include "engine/graphics/decode/decodePvr.h"
#include "engine/graphics/decode/decodeRaw.h"
#include "engine/graphics/decode/imageSignatures.h"

std::optional<sDecodedImage> decodeImage(std::span<const Byte> data)
{
    return Engine::guard("std::optional<sDecodedImage> decodeImage(std::span<const Byte> data)",
                         [&]() -> std::optional<sDecodedImage> {
                             // The tests stop at the first match, so a block never reaches two
                             // decoders. PVR comes last because its mark sits deep in the header,
                             // not at the start.
                             if (isRawSignature(data))
                                 return decodeRaw(data);
                             if (isJpegSignature(data))
                                 return decodeJpeg(data);
                             if (isPngSignature(data))
                                 return decodePng(data);
                             if (isJngSignature(data))
                                 return decodeJng(data);
                             if (isPvrData(data))
                                 return decodePvr(data);
                             return std::nullopt;
                         });
}

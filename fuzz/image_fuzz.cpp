// Arbitrary bytes down the whole decoding road of a texture made from memory: the engine's own decoders, then
// the general loader for anything they do not take. An image whose every row can be read, or a clear error.
#include "engine/core/cString.h"
#include "engine/graphics/decode/decodeImage.h"
#include "engine/graphics/decode/decodeOtherImage.h"
#include "engine/graphics/decode/imageSignatures.h"
#include "fuzz/readEveryPixel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        isImageData(data, size);
        if (auto image = decodeImage({data, size}))
            readEveryPixel(*image);
        else
            readEveryPixel(decodeOtherImage({data, size}));
    }
    catch (const Engine::cTrace&)
    {
    }
    return 0;
}

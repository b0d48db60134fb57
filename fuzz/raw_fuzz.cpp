// Arbitrary bytes through the RAW decoder: an image whose every row can be read, or a clear error.
#include "engine/core/cString.h"
#include "engine/graphics/decode/decodeRaw.h"
#include "fuzz/readEveryPixel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        readEveryPixel(decodeRaw({data, size}));
    }
    catch (const Engine::cTrace&)
    {
    }
    return 0;
}

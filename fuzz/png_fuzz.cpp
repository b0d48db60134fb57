// Arbitrary bytes through the PNG decoder: an image whose every row can be read, or a clear error.
#include "engine/core/cString.h"
#include "engine/graphics/decode/decodePng.h"
#include "fuzz/readEveryPixel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        readEveryPixel(decodePng({data, size}));
    }
    catch (const Engine::cTrace&)
    {
    }
    return 0;
}

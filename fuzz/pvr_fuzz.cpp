// Arbitrary bytes through the PVRTC decoder: an image whose every row can be read, "not decoded", or a clear
// error.
#include "engine/core/cString.h"
#include "engine/graphics/decode/decodePvr.h"
#include "fuzz/readEveryPixel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        if (auto image = decodePvr({data, size}))
            readEveryPixel(*image);
    }
    catch (const Engine::cTrace&)
    {
    }
    return 0;
}

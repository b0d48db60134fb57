// Arbitrary bytes through the vertex-shader token check: the tokens up to the end token, or a clear error.
#include "engine/core/cString.h"
#include "engine/resources/cShader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        std::vector<UInt> tokens = cShader::readTokens({data, size});
        if (tokens.size() * 4 > size || tokens.back() != 0x0000FFFFu)
            std::abort();
    }
    catch (const Engine::cTrace&)
    {
    }
    return 0;
}

#pragma once
// Shared checks for the decoder tests.
#include "engine/core/cString.h"
#include "engine/graphics/decode/sDecodedImage.h"

#include <functional>

#include <gtest/gtest.h>

namespace Fixtures
{

// The decoder's error text (its first line) when call throws; "" when it does not.
inline String decodeFailure(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const Engine::cTrace& trace)
    {
        return trace.substr(0, trace.find('\n'));
    }
    return "";
}

// Blue, green, red, alpha of one pixel of an A8R8G8B8 image.
inline std::array<int, 4> bgra(const sDecodedImage& image, UInt x, UInt y)
{
    const Byte* p = image.row(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

inline bool near(const std::array<int, 4>& a, const std::array<int, 4>& b, int tolerance)
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

} // namespace Fixtures

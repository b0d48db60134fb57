#include "engine/core/MathUtils.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

Float sign(Float x)
{
    if (x > 0)
        return 1;
    if (x < 0)
        return -1;
    return 0;
}

void offsetQuad(Vector3* quad, Float dx, Float dy)
{
    for (int corner = 0; corner < 4; ++corner)
    {
        quad[corner].x += dx;
        quad[corner].y += dy;
    }
}

void normalize(Vector2& v)
{
    Float squared = v.x * v.x + v.y * v.y;
    // Dividing by a zero length would turn the vector into not-a-number components.
    if (squared == 0)
        return;
    Float inverse = 1.0f / std::sqrt(squared);
    v.x *= inverse;
    v.y *= inverse;
}

Float invSqrt(Float x)
{
    // The subtraction is done unsigned (signed overflow is undefined); the shift keeps the sign.
    std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    auto guess = static_cast<std::int32_t>(0xBE800000u - bits) >> 1;
    Float y = std::bit_cast<Float>(guess);
    y = y * (1.47f - 0.47f * x * y * y);
    y = std::fabs(y);
    y = y * (3.0f - x * y * y) * 0.5f;
    return y;
}

Float keepInside(Float centre, Float extent, Float screen)
{
    if (extent >= screen)
        return screen / 2;
    return std::clamp(centre, extent / 2, screen - extent / 2);
}

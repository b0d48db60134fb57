#pragma once
// The engine's one pseudo-random sequence: the classic linear congruential generator with 15-bit results, the
// same sequence on every platform. Single-threaded, like everything that draws from it.
#include "engine/core/Types.h"

namespace Engine
{

constexpr Int randMax = 32767;

// The next value, 0 to 32767. The sequence starts as if seeded with 1.
Int rand();
void srand(UInt seed);

} // namespace Engine

// a + rand() * (b - a) / 32767: a value between a and b whatever their order. A seed above 0 reseeds first.
Float randomRange(Float a, Float b, Int seed);

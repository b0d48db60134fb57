#include "engine/core/Random.h"

namespace
{
UInt& state()
{
    static UInt seed = 1;
    return seed;
}
} // namespace

namespace Engine
{

Int rand()
{
    UInt& seed = state();
    seed = seed * 214013u + 2531011u;
    return static_cast<Int>((seed >> 16) & 0x7FFFu);
}

void srand(UInt seed)
{
    state() = seed;
}

} // namespace Engine

Float randomRange(Float a, Float b, Int seed)
{
    if (seed > 0)
        Engine::srand(static_cast<UInt>(seed));
    return a + static_cast<Float>(Engine::rand()) * (b - a) / static_cast<Float>(Engine::randMax);
}

/*
 * Keeps one shared cRandomSequence, built on first use, behind Engine::rand and Engine::srand.
 * randomRange draws from it and reseeds first only for a seed above zero.
 */
#include "engine/core/Random.h"

namespace
{
Engine::cRandomSequence& shared()
{
    static Engine::cRandomSequence sequence;
    return sequence;
}
} // namespace

namespace Engine
{

Int rand()
{
    return shared().next();
}

void srand(UInt seed)
{
    shared().seed(seed);
}

} // namespace Engine

Float randomRange(Float a, Float b, Int seed)
{
    if (seed > 0)
        Engine::srand(static_cast<UInt>(seed));
    return a + static_cast<Float>(Engine::rand()) * (b - a) / static_cast<Float>(Engine::randMax);
}

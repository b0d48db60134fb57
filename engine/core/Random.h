#pragma once
// The engine's pseudo-random sequences: the classic linear congruential generator with 15-bit results, the same
// sequence on every platform. Single-threaded, like everything that draws from them.
#include "engine/core/Types.h"

namespace Engine
{

constexpr Int randMax = 32767;

// A sequence of its own, for what must not move the shared one: a draw whose taking depends on something outside
// the frame clock (how far the sound device has played, say) would otherwise change every later draw of the game.
class cRandomSequence
{
public:
    explicit cRandomSequence(UInt seed = 1) : m_seed(seed) {}

    // The next value, 0 to 32767.
    Int next()
    {
        m_seed = m_seed * 214013u + 2531011u;
        return static_cast<Int>((m_seed >> 16) & 0x7FFFu);
    }
    void seed(UInt seed) { m_seed = seed; }

private:
    UInt m_seed;
};

// The shared sequence's next value, 0 to 32767. The sequence starts as if seeded with 1.
Int rand();
void srand(UInt seed);

} // namespace Engine

// a + rand() * (b - a) / 32767: a value between a and b whatever their order. A seed above 0 reseeds first.
Float randomRange(Float a, Float b, Int seed);

#pragma once
// The particle library's own random generator: a ring of 17 unsigned 32-bit words with two cursors. One instance
// serves the whole process (the simulation and the vertex fill), built and seeded from the clock on first use.
// Also the two variation functions every randomised particle value goes through.
#include <cstdint>

namespace NovaParticles
{

class CParticleRandom
{
public:
    // Cursors at 0 and 1, seeded from the clock (Init).
    CParticleRandom();

    void Seed(std::uint32_t s);
    // Cursors at 0 and 1, seeded from the milliseconds since the process started (a monotonic clock).
    void Init();
    // Init with a given clock value: the same value gives the same sequence.
    void InitWithClock(std::uint32_t milliseconds);

    std::uint32_t Next();
    // Next() / 4294967295, in [0, 1].
    float NextUnit();
    // 2·NextUnit() − 1, in [−1, 1].
    float NextSigned();
    // NextUnit() · 2π.
    float NextAngle();

private:
    std::uint32_t m_words[17];
    int m_i1 = 0;
    int m_i2 = 1;
};

// The process-wide generator.
CParticleRandom& GetParticleRandom();

// value·(1 + variation·r) for a variation up to 1, value·variation·(1 + r) above, with r = NextSigned(). Draws
// one number; callers skip it when the variation is 0.
float Vary(float value, float variation);
// Vary with the sign of value kept; value itself when the variation is 0 (no draw).
float VaryKeepSign(float value, float variation);

} // namespace NovaParticles

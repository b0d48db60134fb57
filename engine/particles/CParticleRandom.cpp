/*
 * Produces the particles' pseudo-random numbers from a ring of words seeded by the milliseconds
 * since the clock's first read. Next mixes the two words at m_i1 and m_i2, writes both back, and
 * moves the pair on within indices 0 to 16 without letting them meet; the float helpers and Vary
 * scale its result.
 */
#include "engine/particles/CParticleRandom.h"

#include <chrono>

namespace NovaParticles
{

namespace
{

// The clock's origin: the first time anything asks, which is as good as the start of the process for a seed.
const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();

std::uint32_t MillisecondsSinceStart()
{
    const auto elapsed = std::chrono::steady_clock::now() - processStart;
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::uint32_t RotateRight(std::uint32_t value, int bits)
{
    return value >> bits | value << (32 - bits);
}

} // namespace

CParticleRandom::CParticleRandom()
{
    Init();
}

void CParticleRandom::Seed(std::uint32_t s)
{
    for (std::uint32_t& word : m_words)
    {
        word = (s - 97832771u) ^ (s + 341392369u);
        s = RotateRight(s, 7) + 1734929173u;
    }
}

void CParticleRandom::Init()
{
    InitWithClock(MillisecondsSinceStart());
}

void CParticleRandom::InitWithClock(std::uint32_t milliseconds)
{
    m_i1 = 0;
    m_i2 = 1;
    Seed(milliseconds);
}

std::uint32_t CParticleRandom::Next()
{
    const std::uint32_t a = m_words[m_i1];
    const std::uint32_t b = m_words[m_i2];
    const std::uint32_t t = ((a + b) << 7) ^ (b >> 7);
    const std::uint32_t r = b + 371u * t - 1260060265u;
    m_words[m_i1] = a ^ r;
    m_words[m_i2] = m_words[m_i2] + r * r * 317u + t + 2342812u;
    // From (15,16), m_i2 wraps to 0 while m_i1 stays, giving (15,0), then (16,1), then (0,2), so
    // the gap between the indices shifts each lap.
    do
    {
        if (++m_i2 == 17)
            m_i2 = 0;
        else
            m_i1 = (m_i1 + 1) % 17;
    } while (m_i1 == m_i2);
    return r;
}

float CParticleRandom::NextUnit()
{
    return static_cast<float>(Next()) / 4294967295.0f;
}

float CParticleRandom::NextSigned()
{
    return 2.0f * NextUnit() - 1.0f;
}

float CParticleRandom::NextAngle()
{
    return NextUnit() * 6.283185307179586f;
}

CParticleRandom& GetParticleRandom()
{
    static CParticleRandom random;
    return random;
}

// With variation 0.5, r in -1..1 turns 10 into 5..15; with variation 3 it gives 10·3·(1+r), so
// 0..60.
float Vary(float value, float variation)
{
    const float r = GetParticleRandom().NextSigned();
    if (variation <= 1.0f)
        return value * (1.0f + variation * r);
    return value * variation * (1.0f + r);
}

float VaryKeepSign(float value, float variation)
{
    if (variation == 0.0f)
        return value;
    // A negative value is varied as its magnitude and then negated, so it spreads as the mirror
    // image of its positive counterpart.
    if (value < 0.0f)
        return -Vary(-value, variation);
    return Vary(value, variation);
}

} // namespace NovaParticles

#pragma once
// A colour over a particle's life: keys of (time, r, g, b, a), interpolated linearly channel by channel, the key
// span run `repeat` times over the life, and a flag that makes each particle take one random point of it instead.
#include <initializer_list>
#include <vector>

namespace NovaParticles
{

class CArchive;

struct CColorKey
{
    float time = 0;
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const CColorKey&) const = default;
};

class CColorCurve
{
public:
    // One white opaque key at time 0, repeat 1, not random.
    CColorCurve() : keys{CColorKey{}} {}

    // The colour at x. A curve without keys gives white opaque; with the repeat above 1 and at least two keys, x is
    // first folded into the key span (fmod(x·repeat, span) + first time), except that a span of 0 or less gives
    // the first key.
    void Evaluate(float x, float out[4]) const;

    // Key count, keys of 20 bytes, repeat count, random flag. A count the bytes left cannot hold throws the
    // archive's read error before anything is allocated.
    void Read(CArchive& archive);
    void Write(CArchive& archive) const;

    bool operator==(const CColorCurve&) const = default;

    std::vector<CColorKey> keys;
    int repeat = 1;
    bool random = false;
};

} // namespace NovaParticles

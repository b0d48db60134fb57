#pragma once
// A colour over a particle's life: keys of (time, r, g, b, a), interpolated linearly channel by channel, the key
// span run `repeat` times over the life, and a flag that makes each particle take one random point of it instead.
#include <cmath>
#include <cstddef>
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
    // Inline: the particles' ageing evaluates it for every particle and frame.
    [[gnu::always_inline]] void Evaluate(float x, float out[4]) const
    {
        if (keys.empty())
        {
            out[0] = out[1] = out[2] = out[3] = 1.0f;
            return;
        }
        const CColorKey& first = keys.front();
        const CColorKey& last = keys.back();
        if (keys.size() == 1 || x <= first.time)
        {
            Copy(first, out);
            return;
        }
        if (repeat > 1)
        {
            // A span of 0 or less cannot be folded into.
            const float span = last.time - first.time;
            if (!(span > 0.0f))
            {
                Copy(first, out);
                return;
            }
            x = std::fmod(x * static_cast<float>(repeat), span) + first.time;
            if (!(x > first.time))
            {
                Copy(first, out);
                return;
            }
        }
        if (x >= last.time)
        {
            Copy(last, out);
            return;
        }
        for (std::size_t i = 0; i + 1 < keys.size(); ++i)
        {
            const CColorKey& a = keys[i];
            const CColorKey& b = keys[i + 1];
            if (b.time < x)
                continue;
            const float span = b.time - a.time;
            if (!(span > 0.0f))
            {
                Copy(b, out);
                return;
            }
            const float u = (x - a.time) / span;
            out[0] = a.r + (b.r - a.r) * u;
            out[1] = a.g + (b.g - a.g) * u;
            out[2] = a.b + (b.b - a.b) * u;
            out[3] = a.a + (b.a - a.a) * u;
            return;
        }
        Copy(last, out);
    }

    // Key count, keys of 20 bytes, repeat count, random flag. A count the bytes left cannot hold throws the
    // archive's read error before anything is allocated.
    void Read(CArchive& archive);
    void Write(CArchive& archive) const;

    bool operator==(const CColorCurve&) const = default;

    std::vector<CColorKey> keys;
    int repeat = 1;
    bool random = false;

private:
    static void Copy(const CColorKey& key, float out[4])
    {
        out[0] = key.r;
        out[1] = key.g;
        out[2] = key.b;
        out[3] = key.a;
    }
};

} // namespace NovaParticles

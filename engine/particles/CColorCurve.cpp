#include "engine/particles/CColorCurve.h"

#include "engine/particles/CArchive.h"

#include <cmath>

namespace NovaParticles
{

namespace
{

void Copy(const CColorKey& key, float out[4])
{
    out[0] = key.r;
    out[1] = key.g;
    out[2] = key.b;
    out[3] = key.a;
}

} // namespace

void CColorCurve::Evaluate(float x, float out[4]) const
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

void CColorCurve::Read(CArchive& archive)
{
    keys.clear();
    const int count = archive.ReadInt32();
    if (count > 0)
    {
        archive.RequireBytes(static_cast<long long>(count) * 20 + 8);
        keys.resize(static_cast<std::size_t>(count));
        for (CColorKey& key : keys)
        {
            key.time = archive.ReadFloat();
            key.r = archive.ReadFloat();
            key.g = archive.ReadFloat();
            key.b = archive.ReadFloat();
            key.a = archive.ReadFloat();
        }
    }
    repeat = archive.ReadInt32();
    random = archive.ReadBool32();
}

void CColorCurve::Write(CArchive& archive) const
{
    archive.WriteInt32(static_cast<int>(keys.size()));
    for (const CColorKey& key : keys)
    {
        archive.WriteFloat(key.time);
        archive.WriteFloat(key.r);
        archive.WriteFloat(key.g);
        archive.WriteFloat(key.b);
        archive.WriteFloat(key.a);
    }
    archive.WriteInt32(repeat);
    archive.WriteBool32(random);
}

} // namespace NovaParticles

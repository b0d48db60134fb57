/*
 * Streams a colour curve as its key count, five floats per key, the repeat count and the random
 * flag stored as 32 bits.
 */
#include "engine/particles/CColorCurve.h"

#include "engine/particles/CArchive.h"

namespace NovaParticles
{

void CColorCurve::Read(CArchive& archive)
{
    // Keys are cleared first, so a count of zero or less leaves no keys, and Evaluate then gives
    // white opaque.
    keys.clear();
    const int count = archive.ReadInt32();
    if (count > 0)
    {
        // Each key takes 20 bytes, and 8 more cover the repeat count and the flag, so 3 keys need
        // 68 bytes.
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

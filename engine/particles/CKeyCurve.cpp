/*
 * Stores a curve's keys either inline or in a heap array chosen by Allocate. It copies and
 * compares them, and reads and writes them in the archive's 28-byte key layout.
 */
#include "engine/particles/CKeyCurve.h"

#include "engine/particles/CArchive.h"

#include <cstring>

namespace NovaParticles
{

CKeyCurve& CKeyCurve::operator=(const CKeyCurve& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void CKeyCurve::ReleaseKeys()
{
    // The inline array belongs to the object itself and must never be passed to delete.
    if (m_keys != nullptr && m_keys != m_inline)
        delete[] m_keys;
    m_keys = nullptr;
    m_count = 0;
}

void CKeyCurve::Allocate(int count)
{
    ReleaseKeys();
    if (count <= 0)
        return;
    m_keys = count <= inlineKeys ? m_inline : new CKey[static_cast<std::size_t>(count)];
    m_count = count;
}

void CKeyCurve::SetKeys(const CKey* keys, int count, bool smooth)
{
    // Copying a curve's own keys onto itself would release them before reading them, so only the
    // smooth flag is updated.
    if (keys == m_keys)
    {
        m_smooth = smooth;
        return;
    }
    Allocate(count);
    for (int i = 0; i < m_count; ++i)
        m_keys[i] = keys[i];
    m_smooth = smooth;
}

void CKeyCurve::CopyFrom(const CKeyCurve& other)
{
    SetKeys(other.m_keys, other.m_count, other.m_smooth);
}

void CKeyCurve::SetConstant(float value)
{
    CKey key;
    key.value = value;
    SetKeys(&key, 1, false);
}

void CKeyCurve::ScaleValues(float factor)
{
    for (int i = 0; i < m_count; ++i)
        m_keys[i].value *= factor;
}

void CKeyCurve::Read(CArchive& archive)
{
    // The keys are released first, so a read that throws leaves an empty curve rather than the old
    // keys.
    ReleaseKeys();
    const int count = archive.ReadInt32();
    if (count > 0)
    {
        // Each key takes 28 bytes and the smooth flag 4 more, so 2 keys need 60 bytes; the product
        // is taken in 64 bits so a huge count cannot overflow.
        archive.RequireBytes(static_cast<long long>(count) * 28 + 4);
        Allocate(count);
        for (int i = 0; i < count; ++i)
        {
            CKey& key = m_keys[i];
            key.time = archive.ReadFloat();
            key.value = archive.ReadFloat();
            for (std::uint32_t& word : key.words)
                word = archive.ReadUInt32();
        }
    }
    m_smooth = archive.ReadBool32();
}

void CKeyCurve::Write(CArchive& archive) const
{
    archive.WriteInt32(m_count);
    for (int i = 0; i < m_count; ++i)
    {
        const CKey& key = m_keys[i];
        archive.WriteFloat(key.time);
        archive.WriteFloat(key.value);
        for (std::uint32_t word : key.words)
            archive.WriteUInt32(word);
    }
    archive.WriteBool32(m_smooth);
}

bool CKeyCurve::operator==(const CKeyCurve& other) const
{
    if (m_count != other.m_count || m_smooth != other.m_smooth)
        return false;
    for (int i = 0; i < m_count; ++i)
        if (std::memcmp(&m_keys[i], &other.m_keys[i], sizeof(CKey)) != 0)
            return false;
    return true;
}

} // namespace NovaParticles

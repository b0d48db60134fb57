#pragma once
// One animated float: keys of (time, value) with linear or smooth interpolation between them. Up to three keys live
// inside the curve; more take an array of their own.
#include <cstdint>
#include <initializer_list>

namespace NovaParticles
{

class CArchive;

// Seven 32-bit words: time, value and five further words that have no effect at run time.
struct CKey
{
    float time = 0;
    float value = 0;
    std::uint32_t words[5] = {};
};

class CKeyCurve
{
public:
    static constexpr int inlineKeys = 3;

    CKeyCurve() = default;
    // A curve of one key at time 0.
    explicit CKeyCurve(float value) { SetConstant(value); }
    CKeyCurve(const CKeyCurve& other) { CopyFrom(other); }
    CKeyCurve& operator=(const CKeyCurve& other);
    ~CKeyCurve() { ReleaseKeys(); }

    // Takes over the count, the smooth flag and every key.
    void CopyFrom(const CKeyCurve& other);
    void SetKeys(const CKey* keys, int count, bool smooth);
    void SetKeys(std::initializer_list<CKey> keys, bool smooth = false)
    {
        SetKeys(keys.begin(), static_cast<int>(keys.size()), smooth);
    }
    void SetConstant(float value);
    void ReleaseKeys();

    // The value at x: the first key's value at or before the first time and for a single key, the last key's at or
    // after the last time, else interpolated between the two keys around x (u, or u²·(3 − 2u) when smooth). A
    // curve without keys gives 0.
    // Inline: the particles' ageing evaluates several curves per particle and frame.
    float Evaluate(float x) const
    {
        if (m_count <= 0)
            return 0.0f;
        if (m_count == 1 || x <= m_keys[0].time)
            return m_keys[0].value;
        if (x >= m_keys[m_count - 1].time)
            return m_keys[m_count - 1].value;
        // The first key whose successor's time is not below x. With keys out of order there may be none.
        for (int i = 0; i + 1 < m_count; ++i)
        {
            const CKey& a = m_keys[i];
            const CKey& b = m_keys[i + 1];
            if (b.time < x)
                continue;
            const float span = b.time - a.time;
            if (!(span > 0.0f))
                return b.value;
            const float u = (x - a.time) / span;
            const float w = m_smooth ? u * u * (3.0f - 2.0f * u) : u;
            return a.value + (b.value - a.value) * w;
        }
        return m_keys[m_count - 1].value;
    }
    // The single key's value without interpolating, Evaluate otherwise.
    float Value(float x) const { return m_count == 1 ? m_keys[0].value : Evaluate(x); }

    int GetCount() const { return m_count; }
    const CKey* GetKeys() const { return m_keys; }
    CKey* GetKeys() { return m_keys; }
    bool IsSmooth() const { return m_smooth; }
    void SetSmooth(bool smooth) { m_smooth = smooth; }
    bool IsInline() const { return m_keys == m_inline; }
    // Multiplies every key's value.
    void ScaleValues(float factor);

    // Key count, keys of 28 bytes, smooth flag. A count the bytes left cannot hold throws the archive's read error
    // before anything is allocated; a negative count reads as no key.
    void Read(CArchive& archive);
    void Write(CArchive& archive) const;

    bool operator==(const CKeyCurve& other) const;

private:
    // Room for count keys: the inline storage or a new array.
    void Allocate(int count);

    int m_count = 0;
    CKey* m_keys = nullptr;
    bool m_smooth = false;
    CKey m_inline[inlineKeys];
};

} // namespace NovaParticles

#include "engine/resources/cAnimation.h"

#include "engine/core/Guard.h"
#include "engine/core/MathUtils.h"
#include "engine/graphics/MatrixUtils.h"
#include "engine/resources/cBinaryReader.h"
#include "engine/resources/readResourceFile.h"

#include <cmath>

using Platform::sMatrix;

namespace
{

// The bytes a track takes at least: key count, parent, closing code.
constexpr std::uint64_t trackHeaderSize = 12;
// Sixteen floats of the matrix, then the time.
constexpr std::uint64_t keySize = 68;

Float rowLength(const sMatrix& m, int row)
{
    Float x = m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] + m.m[row][2] * m.m[row][2];
    return x * invSqrt(x);
}

} // namespace

cAnimation::cAnimation(const String& name) : cResource(name)
{
    Engine::guard("cAnimation::cAnimation(const String& name)", [&] { read(readResourceFile(name)); });
}

cAnimation::cAnimation(const String& name, std::span<const Byte> source) : cResource(name)
{
    Engine::guard("cAnimation::cAnimation(const String& name)", [&] { read(source); });
}

cAnimation::~cAnimation() noexcept(false) = default;

void cAnimation::read(std::span<const Byte> source)
{
    cBinaryReader reader(source);
    reader.expectCode();
    UInt trackCount = reader.readUInt();
    m_length = reader.readFloat();
    // Tracks are made before they are read, so their count is held against the bytes first.
    reader.need(trackCount * trackHeaderSize);
    m_tracks.resize(trackCount);
    for (sTrack& track : m_tracks)
    {
        UInt keyCount = reader.readUInt();
        track.parent = reader.readInt();
        reader.need(keyCount * keySize);
        track.keys.resize(keyCount);
        for (sKey& key : track.keys)
        {
            for (auto& row : key.matrix.m)
                for (Float& value : row)
                    value = reader.readFloat();
            key.time = reader.readFloat();
        }
        reader.expectCode();
    }
    checkParents();
    m_poses.assign(trackCount, sMatrix::identity());
    m_done.assign(trackCount, false);
    m_chain.reserve(trackCount);
}

void cAnimation::checkParents() const
{
    // A parent outside the track list, or a cycle of parents, would send the combination out of bounds or round
    // for ever.
    const size_t count = m_tracks.size();
    // 0: not seen, 1: on the walk being made, 2: leads to a root.
    std::vector<Byte> state(count, 0);
    for (const sTrack& track : m_tracks)
        if (track.parent < -1 || track.parent >= static_cast<LongLong>(count))
            throw "Invalid resource format";
    std::vector<size_t> walk;
    for (size_t i = 0; i < count; ++i)
    {
        walk.clear();
        size_t j = i;
        for (;;)
        {
            if (state[j] == 2)
                break;
            if (state[j] == 1)
                throw "Invalid resource format";
            state[j] = 1;
            walk.push_back(j);
            if (m_tracks[j].parent == -1)
                break;
            j = static_cast<size_t>(m_tracks[j].parent);
        }
        for (size_t k : walk)
            state[k] = 2;
    }
}

UInt cAnimation::getKeyCount() const
{
    UInt count = 0;
    for (const sTrack& track : m_tracks)
        count += static_cast<UInt>(track.keys.size());
    return count;
}

void cAnimation::setTime(Float t, const std::vector<sMatrix>* boneMatrices, UInt* keyCursors)
{
    if (boneMatrices == nullptr || t == m_time)
        return;
    if (!(m_length > 0.0f))
        // A length that is not positive cannot wrap anything: the time is taken as it is.
        m_time = t;
    else
    {
        // A time at or beyond the length leaves the stored time as it was.
        if (t < m_length)
            m_time = std::fmod(t, m_length);
        if (m_time < 0)
            m_time += m_length;
    }

    const UInt trackCount = getTrackCount();
    for (UInt j = 0; j < trackCount; ++j)
    {
        m_done[j] = false;
        blendKeys(j, keyCursors != nullptr ? &keyCursors[j] : nullptr);
    }
    for (UInt i = 0; i < trackCount; ++i)
        applyHierarchy(i);

    // Each pose is made relative to the bone's rest position in the mesh.
    const size_t bones = std::min(boneMatrices->size(), static_cast<size_t>(trackCount));
    for (size_t j = 0; j < bones; ++j)
    {
        if (m_tracks[j].keys.empty())
            continue;
        sMatrix inverse;
        if (!inverseAffine(inverse, (*boneMatrices)[j]))
            continue;
        sMatrix pose = m_poses[j];
        multiplyMatrix(m_poses[j], inverse, pose);
    }
}

void cAnimation::blendKeys(UInt track, UInt* cursor)
{
    const std::vector<sKey>& keys = m_tracks[track].keys;
    sMatrix& pose = m_poses[track];
    const UInt n = static_cast<UInt>(keys.size());
    UInt d = cursor != nullptr ? *cursor : 0;
    if (n == 0)
    {
        pose = sMatrix::identity();
        return;
    }
    if (n == 1)
    {
        pose = keys[0].matrix;
        return;
    }
    if (d >= n)
    {
        pose = keys[n - 1].matrix;
        if (cursor != nullptr)
            *cursor = d % n;
        return;
    }
    // The search moves from the previous key only as far as the time moved; d ends before the last key.
    const Float time = m_time;
    if (time < keys[d].time)
    {
        while (d > 0 && time < keys[d].time)
            --d;
    }
    else
    {
        while (d < n - 1 && time > keys[d].time)
            ++d;
        if (d > 0)
            --d;
    }
    if (cursor != nullptr)
        *cursor = d;

    const sKey& k0 = keys[d];
    const sKey& k1 = keys[d + 1];
    const Float span = k1.time - k0.time;
    // Two keys at one time have no blend between them.
    if (span == 0.0f)
    {
        pose = k0.matrix;
        return;
    }
    // Outside [t0, t1] the weights extrapolate.
    const Float w0 = 1.0f - (time - k0.time) / span;
    const Float w1 = 1.0f - (k1.time - time) / span;
    Float scale[3];
    for (int row = 0; row < 3; ++row)
        scale[row] = w0 * rowLength(k0.matrix, row) + w1 * rowLength(k1.matrix, row);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            pose.m[i][j] = w0 * k0.matrix.m[i][j] + w1 * k1.matrix.m[i][j];
    // Blending shrinks rotated axes; each axis gets back the blended length of the keys' axes.
    for (int row = 0; row < 3; ++row)
    {
        Float length = rowLength(pose, row);
        if (length == 0.0f)
            continue;
        Float factor = scale[row] / length;
        for (int j = 0; j < 4; ++j)
            pose.m[row][j] *= factor;
    }
}

void cAnimation::applyHierarchy(UInt track)
{
    if (track >= m_tracks.size() || m_done[track])
        return;
    // The unfinished ancestors, nearest first; they are finished from the root down. The parents were checked
    // when the file was read, so the walk ends.
    m_chain.clear();
    for (UInt i = track; !m_done[i];)
    {
        m_chain.push_back(i);
        Int parent = m_tracks[i].parent;
        if (parent == -1)
            break;
        i = static_cast<UInt>(parent);
    }
    for (size_t k = m_chain.size(); k-- > 0;)
    {
        UInt i = m_chain[k];
        Int parent = m_tracks[i].parent;
        if (parent != -1)
        {
            sMatrix pose = m_poses[i];
            multiplyMatrix(m_poses[i], pose, m_poses[static_cast<size_t>(parent)]);
        }
        m_done[i] = true;
    }
}

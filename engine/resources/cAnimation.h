#pragma once
// A skeletal animation (".anim"): for every bone a list of key transforms and a parent. setTime turns a time into
// one matrix per bone, ready for indexed vertex blending. The poses live in the shared resource: every user of one
// animation reads them right after its own setTime. No device objects.
#include "engine/resources/cResource.h"
#include "platform/iRenderDevice.h"

#include <span>
#include <vector>

class cAnimation : public cResource
{
public:
    // One key: a full transform and its time (68 bytes in the file).
    struct sKey
    {
        Platform::sMatrix matrix;
        Float time = 0;
    };
    // One bone: keys in ascending time, and the index of the parent track (-1 for a root).
    struct sTrack
    {
        std::vector<sKey> keys;
        Int parent = -1;
    };

    // Reads the file through the file index. A bad file throws "Invalid resource format" (a wrong code, a parent
    // that is no track or closes a cycle) or "Unexpected end of source" (a field beyond the data).
    explicit cAnimation(const String& name);
    // The same from the file's bytes.
    cAnimation(const String& name, std::span<const Byte> source);
    ~cAnimation() noexcept(false) override;

    eResourceType getType() const override { return RT_ANIMATION; }

    // Evaluates the poses at time t. boneMatrices: the skinned mesh's bone matrices, or null (nothing happens).
    // keyCursors: one per track, kept by the caller between calls and zero-filled when it starts using this
    // animation; the key search starts there. Without cursors every search starts at the first key.
    void setTime(Float t, const std::vector<Platform::sMatrix>* boneMatrices, UInt* keyCursors);
    // Combines one track's pose with its ancestors' unless that was done in this evaluation.
    void applyHierarchy(UInt track);

    const std::vector<Platform::sMatrix>& getPoses() const { return m_poses; }
    const std::vector<sTrack>& getTracks() const { return m_tracks; }
    UInt getTrackCount() const { return static_cast<UInt>(m_tracks.size()); }
    Float getLength() const { return m_length; }
    // The time of the last evaluation; -1 before the first.
    Float getTime() const { return m_time; }
    // The keys of all tracks together.
    UInt getKeyCount() const;

private:
    void read(std::span<const Byte> source);
    void checkParents() const;
    void blendKeys(UInt track, UInt* cursor);

    Float m_time = -1.0f;
    std::vector<bool> m_done;
    std::vector<Platform::sMatrix> m_poses;
    std::vector<sTrack> m_tracks;
    Float m_length = 1.0f;
    // Scratch list of the unfinished ancestors while combining; sized once, so evaluation allocates nothing.
    std::vector<UInt> m_chain;
};

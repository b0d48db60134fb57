#pragma once
// A skinned mesh (format 0x111C): the mesh's buffers plus the bone matrices of the file, which the animation
// needs to make its poses relative to the bones' rest positions, and one zeroed record per vertex.
#include "engine/graphics/cMesh.h"

template <UInt _fvf> class cAniMesh : public cMesh<_fvf>
{
public:
    cAniMesh(const String& name, const char* source, ULong sourceSize);
    ~cAniMesh() noexcept(false) override;

    std::vector<Platform::sMatrix>* getBoneMatrices() override { return &m_bones; }
    sVertexRecord* getVertexRecord(UInt index) override
    {
        return index < m_records.size() ? &m_records[index] : nullptr;
    }

private:
    cAniMesh(const String& name, sMeshData&& data);

    std::vector<Platform::sMatrix> m_bones;
    std::vector<sVertexRecord> m_records;
};

extern template class cAniMesh<sMeshData::skinnedFormat>;

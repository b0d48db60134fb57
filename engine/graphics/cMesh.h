#pragma once
// A mesh of one vertex format: the device buffers in the managed pool and the file's vertex and index blocks.
// Instantiated for the formats 0x12 (position, normal), 0x102 (position, uv), 0x112 (position, normal, uv) and, as
// the base of cAniMesh, 0x111C (skinned).
#include "engine/graphics/iMesh.h"
#include "engine/graphics/sMeshData.h"

template <UInt _fvf> class cMesh : public iMesh
{
public:
    // Parses the file's bytes, keeps the blocks and makes the device buffers.
    cMesh(const String& name, const char* source, ULong sourceSize);
    ~cMesh() noexcept(false) override;

    // Releases the device buffers; update makes them again from the kept blocks.
    void preUpdate() override;
    void update() override;

    const UInt& getFVF() const override { return m_fvf; }
    Platform::iVertexBuffer* getVertexBuffer() const override { return m_vertex_buffer; }
    Platform::iIndexBuffer* getIndexBuffer() const override { return m_index_buffer; }
    UInt getTrianglesCount() const override { return m_triangles; }
    UInt getVerticesCount() const override { return m_vertices; }
    UInt getVertexSize() const override { return sMeshData::vertexSizeOf(_fvf); }
    std::vector<Platform::sMatrix>* getBoneMatrices() override { return nullptr; }
    sVertexRecord* getVertexRecord(UInt) override { return nullptr; }

    const std::vector<Byte>& getVertexBlock() const { return m_vertex_block; }
    const std::vector<Byte>& getIndexBlock() const { return m_index_block; }

protected:
    // Takes the blocks out of parsed data (the bones stay for the derived class), then makes the device buffers.
    cMesh(const String& name, sMeshData& data);
    cMesh(const String& name, sMeshData&& data) : cMesh(name, data) {}

    Platform::iVertexBuffer* m_vertex_buffer = nullptr;
    Platform::iIndexBuffer* m_index_buffer = nullptr;
    UInt m_triangles = 0;
    UInt m_vertices = 0;
    std::vector<Byte> m_index_block;
    std::vector<Byte> m_vertex_block;
    UInt m_fvf = _fvf;
};

extern template class cMesh<sMeshData::normalFormat>;
extern template class cMesh<sMeshData::texturedFormat>;
extern template class cMesh<sMeshData::litTexturedFormat>;
extern template class cMesh<sMeshData::skinnedFormat>;

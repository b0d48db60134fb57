/*
 * Implements the mesh template. The raw-byte constructor parses the bytes with sMeshData::read
 * inside a guard, then delegates to the data constructor, which moves the vertex and index blocks
 * in and calls update. update first drops any device buffers through preUpdate, then asks the
 * graphics resources for managed index and vertex buffers sized from the counts, and copies the
 * kept blocks into them. Because the blocks stay in the mesh, a preUpdate/update pair can rebuild
 * the buffers at any time. The destructor releases the buffers through preUpdate.
 */
#include "engine/graphics/cMesh.h"

#include "engine/core/Guard.h"
#include "engine/core/SysUtils.h"
#include "engine/graphics/iGraphicsResources.h"

#include <cstring>
#include <memory>

namespace
{

// Releases a device object that has not been handed to the mesh yet.
struct sRelease
{
    void operator()(Platform::iDeviceObject* object) const { object->release(); }
};

// A buffer that is still held is released if the later fill raises, so nothing leaks before the
// mesh takes ownership.
template <class T> using tHeld = std::unique_ptr<T, sRelease>;

template <class T> void fill(T* buffer, const std::vector<Byte>& block)
{
    Byte* data = nullptr;
    // Locks exactly the block's byte count. A failed lock, or a null data pointer, is raised as an
    // invalid call.
    if (!Platform::succeeded(buffer->lock(0, static_cast<UInt>(block.size()), data, Platform::lock::noSysLock)) ||
        data == nullptr)
        raiseDirectXError(static_cast<Long>(Platform::eResult::invalidCall), "Lock(...)");
    std::memcpy(data, block.data(), block.size());
    buffer->unlock();
}

std::span<const Byte> bytesOf(const char* source, ULong sourceSize)
{
    // A null source yields an empty span, so read sees zero bytes whatever sourceSize says.
    return std::span<const Byte>(reinterpret_cast<const Byte*>(source), source != nullptr ? sourceSize : 0);
}

} // namespace

template <UInt _fvf>
cMesh<_fvf>::cMesh(const String& name, const char* source, ULong sourceSize)
    : cMesh(name, Engine::guard("cMesh<_fvf>::cMesh(const String& _name, const char* _source, ULONG _source_size)",
                                [&] { return sMeshData::read(bytesOf(source, sourceSize), _fvf); }))
{
}

template <UInt _fvf>
cMesh<_fvf>::cMesh(const String& name, sMeshData& data)
    : iMesh(name), m_triangles(data.triangleCount), m_vertices(data.vertexCount),
      m_index_block(std::move(data.indices)), m_vertex_block(std::move(data.vertices))
{
    // The counts and blocks must be in place before update, because update sizes and fills the
    // buffers from them.
    update();
}

template <UInt _fvf> cMesh<_fvf>::~cMesh() noexcept(false)
{
    Engine::guard("cMesh<_fvf>::~cMesh()", [&] { preUpdate(); });
}

template <UInt _fvf> void cMesh<_fvf>::preUpdate()
{
    if (m_index_buffer != nullptr)
        m_index_buffer->release();
    if (m_vertex_buffer != nullptr)
        m_vertex_buffer->release();
    m_index_buffer = nullptr;
    m_vertex_buffer = nullptr;
}

template <UInt _fvf> void cMesh<_fvf>::update()
{
    Engine::guard("void cMesh<_fvf>::update()", [&] {
        // Dropping the old buffers first means a second update never holds two sets of buffers.
        preUpdate();
        // Without a renderer (tools, tests of the format) the mesh keeps its blocks only; a mesh
        // without triangles has nothing to draw.
        iGraphicsResources* graphics = iGraphicsResources::getInstance();
        if (graphics == nullptr || m_triangles == 0 || m_vertices == 0)
            return;
        Platform::iIndexBuffer* indices = nullptr;
        // Requests three indices per triangle, so 100 triangles ask for 300.
        graphics->getResource(3 * m_triangles, indices, RLT_MANAGED);
        tHeld<Platform::iIndexBuffer> heldIndices(indices);
        Platform::iVertexBuffer* vertices = nullptr;
        graphics->getResource(m_vertices, getVertexSize(), _fvf, vertices, RLT_MANAGED);
        tHeld<Platform::iVertexBuffer> heldVertices(vertices);
        fill(indices, m_index_block);
        fill(vertices, m_vertex_block);
        // The buffers pass to the fields only after both fills succeed. If anything raises before
        // this point, the holders release both buffers and the fields stay null from preUpdate.
        m_index_buffer = heldIndices.release();
        m_vertex_buffer = heldVertices.release();
    });
}

// These explicit instantiations match the extern declarations in the header, so the template
// bodies are compiled only here.
template class cMesh<sMeshData::normalFormat>;
template class cMesh<sMeshData::texturedFormat>;
template class cMesh<sMeshData::litTexturedFormat>;
template class cMesh<sMeshData::skinnedFormat>;

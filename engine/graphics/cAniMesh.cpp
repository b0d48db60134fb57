/*
 * The public constructor parses the source under the engine's guard and hands the parsed data to
 * the private one, which builds the base's buffers before moving the bones out.
 */
#include "engine/graphics/cAniMesh.h"

#include "engine/core/Guard.h"

namespace
{

std::span<const Byte> bytesOf(const char* source, ULong sourceSize)
{
    // A null source gives an empty span whatever size is passed.
    return std::span<const Byte>(reinterpret_cast<const Byte*>(source), source != nullptr ? sourceSize : 0);
}

} // namespace

template <UInt _fvf>
cAniMesh<_fvf>::cAniMesh(const String& name, const char* source, ULong sourceSize)
    : cAniMesh(name,
               Engine::guard("cAniMesh<_fvf>::cAniMesh(const String& _name, const char* _source, ULONG _source_size)",
                             [&] { return sMeshData::read(bytesOf(source, sourceSize), _fvf); }))
{
}

// The whole file, bones included, is read before the device buffers are made.
template <UInt _fvf>
cAniMesh<_fvf>::cAniMesh(const String& name, sMeshData&& data)
    : cMesh<_fvf>(name, data), m_bones(std::move(data.bones)), m_records(data.vertexCount)
{
}

template <UInt _fvf> cAniMesh<_fvf>::~cAniMesh() noexcept(false) = default;

// Instantiates the skinned format that the header declares extern.
template class cAniMesh<sMeshData::skinnedFormat>;

/*
 * Reads and writes the mesh part of an effect file, and builds the vertex buffer of one mesh.
 * CMeshSet::Read takes four lists in a fixed order: bitmaps, materials, objects, then references.
 * Each id is resolved against the lists already read, so a material map finds its bitmap, an
 * object its material and a reference its object. Write puts out the same layout in the same
 * order. For each link it writes the resolved record's id, or the id that was read when nothing
 * matched, so an unmatched id survives a read and write. BuildMeshBuffer expands the indexed faces
 * into three separate vertices per face and uploads them to the device.
 */
#include "engine/particles/CMeshSet.h"

#include "engine/particles/CArchive.h"
#include "engine/particles/CNovaGraphicsException.h"
#include "engine/particles/CReadContext.h"

#include <cstring>

namespace NovaParticles
{

namespace
{

// A linear scan that returns the first record with the id, so a later duplicate is never found; it
// returns null when no record matches.
template <class T> T* FindById(const std::vector<std::unique_ptr<T>>& list, unsigned id)
{
    for (const auto& record : list)
        if (record->id == id)
            return record.get();
    return nullptr;
}

void ReadFloats(CArchive& archive, std::vector<float>& values, int count)
{
    // The vector is sized first, then filled in file order; count is already the number of floats,
    // not of tuples.
    values.resize(static_cast<std::size_t>(count));
    for (float& value : values)
        value = archive.ReadFloat();
}

// Indices read from the file, each below `limit`; any other value is damage.
void ReadIndices(CReadContext& context, std::vector<int>& values, int count, std::size_t limit)
{
    // Each index must fall in [0, limit). With 4 positions, for example, 0 to 3 pass, while 4 and
    // -1 go to context.Corrupted.
    values.resize(static_cast<std::size_t>(count));
    for (int& value : values)
    {
        value = context.archive.ReadInt32();
        if (value < 0 || static_cast<std::size_t>(value) >= limit)
            context.Corrupted();
    }
}

// The five values come first, then the bitmap id. Bitmaps are read before materials, so the lookup
// can succeed; with no match, bitmap stays null and bitmapId is still kept.
void ReadMap(CReadContext& context, const CMeshSet& set, CMaterialMap& map)
{
    for (std::uint32_t& value : map.values)
        value = context.archive.ReadUInt32();
    map.bitmapId = context.archive.ReadUInt32();
    map.bitmap = set.FindBitmap(map.bitmapId);
}

void WriteMap(CArchive& archive, const CMaterialMap& map)
{
    for (std::uint32_t value : map.values)
        archive.WriteUInt32(value);
    // Writes the resolved bitmap's id, or the id that was read when none matched.
    archive.WriteUInt32(map.bitmap != nullptr ? map.bitmap->id : map.bitmapId);
}

} // namespace

// The id, the name, then matrix.m row by row; Write uses the same order.
void CMeshNode::Read(CReadContext& context)
{
    id = context.archive.ReadUInt32();
    context.archive.ReadString(name);
    for (auto& row : matrix.m)
        for (float& value : row)
            value = context.archive.ReadFloat();
}

// The version is not used for a node.
void CMeshNode::Write(CArchive& archive, int) const
{
    archive.WriteUInt32(id);
    archive.WriteString(name);
    for (const auto& row : matrix.m)
        for (float value : row)
            archive.WriteFloat(value);
}

// The node's own fields come first, then the geometry, then the material id, matching Write.
void CMeshObject::Read(CReadContext& context)
{
    CMeshNode::Read(context);
    CArchive& archive = context.archive;
    const int positionCount = context.ReadCount(12);
    // The count is in (x, y, z) triples: 4 positions read 12 floats.
    ReadFloats(archive, geometry.positions, positionCount * 3);
    const int faceCount = context.ReadCount(12);
    // Face indices are checked against the number of triples, not of floats, so each index names
    // an existing position.
    ReadIndices(context, geometry.faces, faceCount * 3, static_cast<std::size_t>(positionCount));
    const int channelCount = context.ReadCount(8);
    // More than maxChannels (128) channels is damage.
    if (channelCount > CMeshGeometry::maxChannels)
        context.Corrupted();
    geometry.channels.resize(static_cast<std::size_t>(channelCount));
    for (CUVChannel& channel : geometry.channels)
    {
        const int coordinateCount = context.ReadCount(8);
        ReadFloats(archive, channel.coordinates, coordinateCount * 2);
        const int textureFaceCount = context.ReadCount(12);
        // Texture face indices are limited by the number of (u, v) pairs in this channel.
        ReadIndices(context, channel.faces, textureFaceCount * 3, static_cast<std::size_t>(coordinateCount));
    }
    materialId = archive.ReadUInt32();
    // A material id of 0 means no material and is not looked up. A nonzero id that matches nothing
    // leaves material null but keeps materialId for Write.
    material = materialId != 0 ? set->FindMaterial(materialId) : nullptr;
}

void CMeshObject::Write(CArchive& archive, int version) const
{
    CMeshNode::Write(archive, version);
    // Counts are written as tuples: 12 floats give 4 positions, matching what Read expects.
    archive.WriteInt32(static_cast<int>(geometry.positions.size() / 3));
    for (float value : geometry.positions)
        archive.WriteFloat(value);
    archive.WriteInt32(static_cast<int>(geometry.faces.size() / 3));
    for (int index : geometry.faces)
        archive.WriteInt32(index);
    archive.WriteInt32(static_cast<int>(geometry.channels.size()));
    for (const CUVChannel& channel : geometry.channels)
    {
        archive.WriteInt32(static_cast<int>(channel.coordinates.size() / 2));
        for (float value : channel.coordinates)
            archive.WriteFloat(value);
        archive.WriteInt32(static_cast<int>(channel.faces.size() / 3));
        for (int index : channel.faces)
            archive.WriteInt32(index);
    }
    // Writes the resolved material's id, or the id that was read.
    archive.WriteUInt32(material != nullptr ? material->id : materialId);
}

// The lists are cleared in this order explicitly; member destruction alone would run references,
// objects, materials, then bitmaps.
CMeshSet::~CMeshSet()
{
    objects.clear();
    bitmaps.clear();
    materials.clear();
    references.clear();
}

CMeshBitmap* CMeshSet::FindBitmap(unsigned id) const
{
    return FindById(bitmaps, id);
}

CMeshMaterial* CMeshSet::FindMaterial(unsigned id) const
{
    return FindById(materials, id);
}

// Stops at the first node with the id; dynamic_cast gives null if that node is not a CMeshObject.
CMeshObject* CMeshSet::FindObject(unsigned id) const
{
    for (const auto& node : objects)
        if (node->id == id)
            return dynamic_cast<CMeshObject*>(node.get());
    return nullptr;
}

CMeshReference* CMeshSet::FindReference(unsigned id) const
{
    return FindById(references, id);
}

// The order of the four lists is the file's order and is also the order in which ids can resolve.
void CMeshSet::Read(CReadContext& context)
{
    CArchive& archive = context.archive;
    const int bitmapCount = context.ReadCount(9);
    bitmaps.reserve(static_cast<std::size_t>(bitmapCount));
    for (int i = 0; i < bitmapCount; ++i)
    {
        auto bitmap = std::make_unique<CMeshBitmap>(this);
        bitmap->id = archive.ReadUInt32();
        archive.ReadString(bitmap->name);
        // A byte count, then that many raw bytes of the image file.
        const int size = context.ReadSize();
        bitmap->bytes.resize(static_cast<std::size_t>(size));
        archive.ReadBytes(bitmap->bytes.data(), size);
        bitmaps.push_back(std::move(bitmap));
    }

    const int materialCount = context.ReadCount(64);
    materials.reserve(static_cast<std::size_t>(materialCount));
    for (int i = 0; i < materialCount; ++i)
    {
        auto material = std::make_unique<CMeshMaterial>(this);
        material->id = archive.ReadUInt32();
        for (std::uint32_t& value : material->values)
            value = archive.ReadUInt32();
        // Each material has two map slots; a slot's data is present only when its 32-bit flag is
        // set.
        for (int map = 0; map < 2; ++map)
        {
            material->hasMap[map] = archive.ReadBool32();
            if (material->hasMap[map])
                ReadMap(context, *this, material->maps[map]);
        }
        materials.push_back(std::move(material));
    }

    const int objectCount = context.ReadCount(73);
    objects.reserve(static_cast<std::size_t>(objectCount));
    for (int i = 0; i < objectCount; ++i)
    {
        // Mesh objects are the only kind of node there is.
        if (archive.ReadUInt32() != CMeshObject::kind)
            context.Corrupted();
        // The object is given this set so that its Read can look up materials already read.
        auto object = std::make_unique<CMeshObject>(this);
        object->Read(context);
        objects.push_back(std::move(object));
    }

    const int referenceCount = context.ReadCount(20);
    references.reserve(static_cast<std::size_t>(referenceCount));
    for (int i = 0; i < referenceCount; ++i)
    {
        auto reference = std::make_unique<CMeshReference>(this);
        reference->id = archive.ReadUInt32();
        reference->objectId = archive.ReadUInt32();
        // Objects are read before references, so this can resolve. With no match, object is null
        // and objectId is kept for Write.
        reference->object = FindObject(reference->objectId);
        for (float& value : reference->scale)
            value = archive.ReadFloat();
        references.push_back(std::move(reference));
    }
}

// Same order and layout as Read; version is passed on to each node.
void CMeshSet::Write(CArchive& archive, int version) const
{
    archive.WriteInt32(static_cast<int>(bitmaps.size()));
    for (const auto& bitmap : bitmaps)
    {
        archive.WriteUInt32(bitmap->id);
        archive.WriteString(bitmap->name);
        archive.WriteInt32(static_cast<int>(bitmap->bytes.size()));
        archive.WriteBytes(bitmap->bytes.data(), static_cast<int>(bitmap->bytes.size()));
    }
    archive.WriteInt32(static_cast<int>(materials.size()));
    for (const auto& material : materials)
    {
        archive.WriteUInt32(material->id);
        for (std::uint32_t value : material->values)
            archive.WriteUInt32(value);
        for (int map = 0; map < 2; ++map)
        {
            archive.WriteBool32(material->hasMap[map]);
            if (material->hasMap[map])
                WriteMap(archive, material->maps[map]);
        }
    }
    archive.WriteInt32(static_cast<int>(objects.size()));
    for (const auto& node : objects)
    {
        // The kind comes before each node, for Read to check.
        archive.WriteUInt32(node->GetKind());
        node->Write(archive, version);
    }
    archive.WriteInt32(static_cast<int>(references.size()));
    for (const auto& reference : references)
    {
        archive.WriteUInt32(reference->id);
        // Writes the resolved object's id, or the id that was read.
        archive.WriteUInt32(reference->object != nullptr ? reference->object->id : reference->objectId);
        for (float value : reference->scale)
            archive.WriteFloat(value);
    }
}

void BuildMeshBuffer(CMeshGeometry& geometry, NovaGraphics::IDevice& device)
{
    const std::size_t faceCount = geometry.faces.size() / 3;
    // Each face gets three vertices of its own, with no index buffer. For example, 2 faces give 6
    // vertices, which is 144 bytes at 24 bytes each.
    const unsigned vertexCount = static_cast<unsigned>(faceCount * 3);
    constexpr unsigned stride = NovaGraphics::VertexFormat::untransformedStride;
    NovaGraphics::IVertexBuffer* made = nullptr;
    const int created =
        device.CreateVertexBuffer(&made, vertexCount, stride, NovaGraphics::VertexFormat::untransformedParticle, 0);
    // A negative result is failure; any buffer the device returned is deleted before the throw.
    if (created < 0)
    {
        delete made;
        throw NovaGraphics::CNovaGraphicsException(created, "Unable to create mesh vertex buffer");
    }
    // From here the unique_ptr owns the buffer, so a throw after the upload frees it.
    std::unique_ptr<NovaGraphics::IVertexBuffer> buffer(made);
    std::vector<unsigned char> vertices(static_cast<std::size_t>(vertexCount) * stride);
    // Only the first channel supplies texture coordinates.
    const CUVChannel* channel = geometry.channels.empty() ? nullptr : &geometry.channels[0];
    for (std::size_t corner = 0; corner < faceCount * 3; ++corner)
    {
        // Zero-filled, so u and v stay (0, 0) when there is no coordinate for this corner.
        float vertex[6] = {};
        // Face index 2, for example, reads floats 6, 7 and 8. Read checked every index against the
        // position count.
        const std::size_t position = static_cast<std::size_t>(geometry.faces[corner]) * 3;
        vertex[0] = geometry.positions[position];
        vertex[1] = geometry.positions[position + 1];
        vertex[2] = geometry.positions[position + 2];
        // A channel may have fewer faces than the mesh; corners past its end keep (0, 0).
        if (channel != nullptr && corner < channel->faces.size())
        {
            const std::size_t coordinate = static_cast<std::size_t>(channel->faces[corner]) * 2;
            vertex[4] = channel->coordinates[coordinate];
            vertex[5] = channel->coordinates[coordinate + 1];
        }
        const std::uint32_t white = 0xFFFFFFFFu;
        // Slot 3 holds the colour as the raw bits 0xFFFFFFFF, copied with memcpy so that the bit
        // pattern is kept exactly rather than converted as a float.
        std::memcpy(&vertex[3], &white, sizeof white);
        // Six floats are 24 bytes, one stride.
        std::memcpy(vertices.data() + corner * stride, vertex, stride);
    }
    // The whole array is uploaded from offset 0.
    const int uploaded = buffer->Upload(vertices.data(), 0, vertexCount * stride, true);
    if (uploaded < 0)
        throw NovaGraphics::CNovaGraphicsException(uploaded, "Can't copy buffer data to mesh vertex buffer");
    // Stored only after a successful upload, so a failure leaves the geometry's earlier buffer in
    // place.
    geometry.vertexBuffer = std::move(buffer);
}

} // namespace NovaParticles

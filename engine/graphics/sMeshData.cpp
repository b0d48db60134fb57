/*
 * Reads a mesh file into sMeshData, checking each field against the bytes through the binary
 * reader. The header, the vertex block, the index block and, for skinned meshes, the bones are
 * each closed by a section code. vertexSizeOf gives the bytes per vertex that size the vertex
 * block, and its 0 also rejects an unknown format before any byte is read.
 */
#include "engine/graphics/sMeshData.h"

#include "engine/resources/cBinaryReader.h"

#include <algorithm>

UInt sMeshData::vertexSizeOf(UInt format)
{
    switch (format)
    {
    case normalFormat:
        return 24;
    case texturedFormat:
        return 20;
    case litTexturedFormat:
        return 32;
    case skinnedFormat:
        return 48;
    default:
        return 0;
    }
}

sMeshData sMeshData::read(std::span<const Byte> source, UInt format)
{
    const UInt vertexSize = vertexSizeOf(format);
    if (vertexSize == 0)
        throw "Invalid resource format";
    cBinaryReader reader(source);
    sMeshData mesh;
    reader.expectCode();
    mesh.format = reader.readUInt();
    if (mesh.format != format)
        throw "Invalid resource format";
    mesh.vertexCount = reader.readUInt();
    // Only whole triangles are stored.
    mesh.triangleCount = reader.readUInt() / 3;
    reader.expectCode();

    // Counts are widened to 64 bits before multiplying, so a huge vertex count cannot wrap into a
    // small block size.
    std::span<const Byte> vertices = reader.readBlock(std::uint64_t(mesh.vertexCount) * vertexSize);
    mesh.vertices.assign(vertices.begin(), vertices.end());
    reader.expectCode();

    // Each triangle is three 16-bit indices, 6 bytes. A stored count of 7 gives 2 triangles, so 12
    // bytes are read.
    std::span<const Byte> indices = reader.readBlock(std::uint64_t(mesh.triangleCount) * 6);
    mesh.indices.assign(indices.begin(), indices.end());
    reader.expectCode();
    // The device would read vertices beyond the buffer for an index past the last vertex.
    for (size_t i = 0; i < mesh.indices.size(); i += 2)
        if ((UInt(mesh.indices[i]) | UInt(mesh.indices[i + 1]) << 8) >= mesh.vertexCount)
            throw "Invalid resource format";

    if (format == skinnedFormat)
    {
        UInt boneCount = reader.readUInt();
        // All 64 bytes per bone are checked before the resize, so a large bone count in a short
        // file throws instead of allocating the matrices.
        reader.need(std::uint64_t(boneCount) * 64);
        mesh.bones.resize(boneCount);
        for (Platform::sMatrix& bone : mesh.bones)
            for (auto& row : bone.m)
                for (Float& value : row)
                    value = reader.readFloat();
        reader.expectCode();
    }
    return mesh;
}

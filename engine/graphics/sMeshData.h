#pragma once
// What a mesh file (".mesh") holds, read field by field with every count held against the bytes: the vertex
// format, the vertex and index blocks as stored, and for the skinned format the bone matrices.
//
// Layout (little-endian): code, vertex format, vertex count V, index count I, code, V vertices, code,
// 3 x (I / 3) 16-bit indices, code; the skinned format then has the bone count B, B matrices of 16 floats and a
// code. Bytes after the last code are ignored.
#include "platform/iRenderDevice.h"

#include <span>
#include <vector>

struct sMeshData
{
    // The four vertex formats a mesh file may hold.
    static constexpr UInt normalFormat = Platform::fvf::xyz | Platform::fvf::normal;                            // 0x12
    static constexpr UInt texturedFormat = Platform::fvf::xyz | Platform::fvf::tex1;                            // 0x102
    static constexpr UInt litTexturedFormat = Platform::fvf::xyz | Platform::fvf::normal | Platform::fvf::tex1; // 0x112
    // Position, three blend weights, four bone indices (bytes), normal, texture coordinates.
    static constexpr UInt skinnedFormat =
        Platform::fvf::xyzB4 | Platform::fvf::lastBetaUByte4 | Platform::fvf::normal | Platform::fvf::tex1; // 0x111C

    UInt format = 0;
    UInt vertexCount = 0;
    UInt triangleCount = 0;
    std::vector<Byte> vertices;
    std::vector<Byte> indices;
    std::vector<Platform::sMatrix> bones;

    // 24, 20, 32 or 48 bytes for the four formats; 0 for any other.
    static UInt vertexSizeOf(UInt format);
    // Reads a whole file of the given format (which the file's own format field must name). Throws
    // "Unexpected end of source" for a field or block beyond the data and "Invalid resource format" for a missing
    // code, a format field naming another format, or an index naming a vertex the mesh lacks.
    static sMeshData read(std::span<const Byte> source, UInt format);
};

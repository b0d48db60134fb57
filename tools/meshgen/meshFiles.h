#pragma once
// Writers of the engine's binary mesh and animation files, and the small models of our own that the data and the
// tests use: a lit, textured cube and a skinned strip of two bones with an animation that bends it. Header only,
// so that the tool and the tests share it without linking the engine.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace meshgen
{

using Matrix = std::array<float, 16>;

// The section code of both formats ("bran" as one number, its first character highest).
constexpr std::uint32_t sectionCode = 0x6272616Eu;
// The vertex formats a mesh file may hold.
constexpr std::uint32_t normalFormat = 0x12;
constexpr std::uint32_t texturedFormat = 0x102;
constexpr std::uint32_t litTexturedFormat = 0x112;
constexpr std::uint32_t skinnedFormat = 0x111C;

inline Matrix identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

inline Matrix translation(float x, float y, float z)
{
    Matrix m = identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// Rotation about z by the angle (radians) for row vectors, then the translation.
inline Matrix rotationZ(float angle, float x = 0, float y = 0, float z = 0)
{
    float c = std::cos(angle), s = std::sin(angle);
    return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// Little-endian bytes, field by field.
struct cBytes
{
    std::vector<std::uint8_t> data;

    void u32(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
    void u16(std::uint16_t value)
    {
        data.push_back(static_cast<std::uint8_t>(value));
        data.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void f32(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        u32(bits);
    }
    void code() { u32(sectionCode); }
    void matrix(const Matrix& m)
    {
        for (float value : m)
            f32(value);
    }
};

// One vertex of any of the four formats; the format decides which fields are written.
struct sVertex
{
    float position[3] = {};
    float weights[3] = {};
    std::uint8_t bones[4] = {};
    float normal[3] = {};
    float uv[2] = {};
};

inline void writeVertex(cBytes& out, std::uint32_t format, const sVertex& v)
{
    for (float p : v.position)
        out.f32(p);
    if (format == skinnedFormat)
    {
        for (float w : v.weights)
            out.f32(w);
        for (std::uint8_t b : v.bones)
            out.data.push_back(b);
    }
    if (format & 0x10)
        for (float n : v.normal)
            out.f32(n);
    if (format & 0x100)
        for (float t : v.uv)
            out.f32(t);
}

// A whole mesh file. indexCount is written as the file's index count; the indices given are stored as they are
// (a file holds 3 x (indexCount / 3) of them).
inline std::vector<std::uint8_t> meshFile(std::uint32_t format, const std::vector<sVertex>& vertices,
                                          const std::vector<std::uint16_t>& indices, std::uint32_t indexCount,
                                          const std::vector<Matrix>& bones = {})
{
    cBytes out;
    out.code();
    out.u32(format);
    out.u32(static_cast<std::uint32_t>(vertices.size()));
    out.u32(indexCount);
    out.code();
    for (const sVertex& v : vertices)
        writeVertex(out, format, v);
    out.code();
    for (std::uint16_t index : indices)
        out.u16(index);
    out.code();
    if (format == skinnedFormat)
    {
        out.u32(static_cast<std::uint32_t>(bones.size()));
        for (const Matrix& bone : bones)
            out.matrix(bone);
        out.code();
    }
    return out.data;
}

inline std::vector<std::uint8_t> meshFile(std::uint32_t format, const std::vector<sVertex>& vertices,
                                          const std::vector<std::uint16_t>& indices,
                                          const std::vector<Matrix>& bones = {})
{
    return meshFile(format, vertices, indices, static_cast<std::uint32_t>(indices.size()), bones);
}

struct sKey
{
    Matrix matrix;
    float time = 0;
};

struct sTrack
{
    std::int32_t parent = -1;
    std::vector<sKey> keys;
};

inline std::vector<std::uint8_t> animationFile(float length, const std::vector<sTrack>& tracks)
{
    cBytes out;
    out.code();
    out.u32(static_cast<std::uint32_t>(tracks.size()));
    out.f32(length);
    for (const sTrack& track : tracks)
    {
        out.u32(static_cast<std::uint32_t>(track.keys.size()));
        out.i32(track.parent);
        for (const sKey& key : track.keys)
        {
            out.matrix(key.matrix);
            out.f32(key.time);
        }
        out.code();
    }
    return out.data;
}

// A cube of side 1 around the origin: four vertices and two triangles per face, each face clockwise seen from
// outside with x right, y down and z into the screen (the side the renderer keeps when it culls counter-clockwise
// triangles). The format picks the fields: 0x12, 0x102 or 0x112.
inline std::vector<std::uint8_t> cube(std::uint32_t format = litTexturedFormat)
{
    // Each face: its outward normal n and two axes a, b with a x b = -n.
    struct sFace
    {
        float n[3], a[3], b[3];
    };
    const sFace faces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
    };
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::vector<sVertex> vertices;
    std::vector<std::uint16_t> indices;
    for (const sFace& face : faces)
    {
        auto first = static_cast<std::uint16_t>(vertices.size());
        for (const auto& corner : corners)
        {
            sVertex v;
            for (int i = 0; i < 3; ++i)
            {
                v.position[i] = 0.5f * (face.n[i] + corner[0] * face.a[i] + corner[1] * face.b[i]);
                v.normal[i] = face.n[i];
            }
            v.uv[0] = (corner[0] + 1) / 2;
            v.uv[1] = (corner[1] + 1) / 2;
            vertices.push_back(v);
        }
        for (int i : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<std::uint16_t>(first + i));
    }
    return meshFile(format, vertices, indices);
}

// The strip: five columns of two vertices along x from 0 to 2, half a unit high, facing the viewer. Bone 0 rests at
// the origin and moves the first half, bone 1 rests at x = 1 and moves the second; the middle column is shared
// half and half.
inline std::vector<std::uint8_t> strip()
{
    std::vector<sVertex> vertices;
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 2; ++row)
        {
            sVertex v;
            v.position[0] = 0.5f * column;
            v.position[1] = row == 0 ? -0.25f : 0.25f;
            v.normal[2] = -1;
            v.uv[0] = column / 4.0f;
            v.uv[1] = static_cast<float>(row);
            if (column < 2)
                v.weights[0] = 1;
            else if (column == 2)
            {
                v.weights[0] = 0.5f;
                v.weights[1] = 0.5f;
                v.bones[1] = 1;
            }
            else
            {
                v.weights[0] = 1;
                v.bones[0] = 1;
            }
            vertices.push_back(v);
        }
    std::vector<std::uint16_t> indices;
    for (std::uint16_t column = 0; column < 4; ++column)
    {
        std::uint16_t top = static_cast<std::uint16_t>(2 * column), bottom = static_cast<std::uint16_t>(top + 1);
        // Clockwise on a screen whose y grows downwards.
        for (std::uint16_t i :
             {top, std::uint16_t(top + 2), std::uint16_t(bottom + 2), top, std::uint16_t(bottom + 2), bottom})
            indices.push_back(i);
    }
    return meshFile(skinnedFormat, vertices, indices, {identity(), translation(1, 0, 0)});
}

// The strip's animation, one time unit long: bone 0 stays, bone 1 turns from straight to a quarter turn about z.
inline std::vector<std::uint8_t> bend()
{
    sTrack root{-1, {{identity(), 0.0f}, {identity(), 1.0f}}};
    sTrack tip{0, {{translation(1, 0, 0), 0.0f}, {rotationZ(1.5707964f, 1, 0, 0), 1.0f}}};
    return animationFile(1.0f, {root, tip});
}

} // namespace meshgen

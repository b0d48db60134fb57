#pragma once
// The mesh part of an effect file, kept as the file holds it: bitmaps (image files), materials with their maps,
// mesh objects (a node with a name and a matrix, positions, faces and texture-coordinate channels) and the
// references layers pick meshes by. Ids read from the file are kept beside the records they resolve to. Nothing in
// this system draws a mesh: objects only get the vertex buffer a reference asks for, and bitmaps only an image.
#include "engine/particles/CSharedString.h"
#include "engine/particles/IDevice.h"
#include "engine/particles/NovaImage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace NovaParticles
{

class CArchive;
class CEffectFile;
class CMeshSet;
class CReadContext;

class CMeshBitmap
{
public:
    explicit CMeshBitmap(CMeshSet* set) : set(set) {}

    CMeshSet* set;
    unsigned id = 0;
    CSharedString name;
    std::vector<unsigned char> bytes;
    std::unique_ptr<NovaGraphics::ITexture> texture;
    // The image CreateTextures makes of the bytes, and its pixels.
    std::unique_ptr<NovaGraphics::CImage> image;
    CImageRecord pixels;
};

struct CMaterialMap
{
    std::uint32_t values[5] = {};
    unsigned bitmapId = 0;
    CMeshBitmap* bitmap = nullptr;
};

class CMeshMaterial
{
public:
    explicit CMeshMaterial(CMeshSet* set) : set(set) {}

    CMeshSet* set;
    unsigned id = 0;
    std::uint32_t values[13] = {};
    bool hasMap[2] = {false, false};
    CMaterialMap maps[2];
};

struct CUVChannel
{
    // (u, v) pairs.
    std::vector<float> coordinates;
    // Three coordinate indices per face.
    std::vector<int> faces;
};

struct CMeshGeometry
{
    static constexpr int maxChannels = 128;

    // (x, y, z) triples.
    std::vector<float> positions;
    // Three position indices per face.
    std::vector<int> faces;
    std::vector<CUVChannel> channels;
    std::unique_ptr<NovaGraphics::IVertexBuffer> vertexBuffer;
    // Nothing in this system makes one.
    std::unique_ptr<NovaGraphics::IBuffer> indexBuffer;
};

class CMeshNode
{
public:
    explicit CMeshNode(CMeshSet* set) : set(set) { MatrixIdentity(&matrix); }
    virtual ~CMeshNode() = default;
    // The node's kind as the file numbers it.
    virtual unsigned GetKind() const = 0;
    virtual void Empty() {}
    virtual void Write(CArchive& archive, int version) const;
    virtual void Read(CReadContext& context);

    CMeshSet* set;
    unsigned id = 0;
    CSharedString name;
    Matrix34 matrix;
};

class CMeshObject : public CMeshNode
{
public:
    static constexpr unsigned kind = 1;

    explicit CMeshObject(CMeshSet* set) : CMeshNode(set) {}
    unsigned GetKind() const override { return kind; }
    // The node, the geometry, then the material's id. Only the channels the object has are written.
    void Write(CArchive& archive, int version) const override;
    // Refuses more than 128 channels and faces naming a position or coordinate that does not exist.
    void Read(CReadContext& context) override;

    CMeshGeometry geometry;
    unsigned materialId = 0;
    CMeshMaterial* material = nullptr;
};

class CMeshReference
{
public:
    explicit CMeshReference(CMeshSet* set) : set(set) {}

    CMeshSet* set;
    unsigned id = 0;
    unsigned objectId = 0;
    CMeshObject* object = nullptr;
    // The mesh's scale along x, y and z.
    float scale[3] = {1.0f, 1.0f, 1.0f};
};

class CMeshSet
{
public:
    explicit CMeshSet(CEffectFile* file) : file(file) {}
    CMeshSet(const CMeshSet&) = delete;
    CMeshSet& operator=(const CMeshSet&) = delete;
    // Objects first, then bitmaps, then materials and references.
    ~CMeshSet();

    bool IsEmpty() const { return bitmaps.empty() && materials.empty() && objects.empty() && references.empty(); }
    // Each id resolves as soon as it is read, against the lists read before it: the first record of that id.
    void Read(CReadContext& context);
    void Write(CArchive& archive, int version) const;

    CMeshBitmap* FindBitmap(unsigned id) const;
    CMeshMaterial* FindMaterial(unsigned id) const;
    CMeshObject* FindObject(unsigned id) const;
    CMeshReference* FindReference(unsigned id) const;

    CEffectFile* file;
    std::vector<std::unique_ptr<CMeshBitmap>> bitmaps;
    std::vector<std::unique_ptr<CMeshMaterial>> materials;
    std::vector<std::unique_ptr<CMeshNode>> objects;
    std::vector<std::unique_ptr<CMeshReference>> references;
};

// Makes the vertex buffer of a mesh: three white vertices (x, y, z, colour, u, v; 24 bytes) per face, the
// coordinates from the first channel's face of the same number ((0, 0) where it has none). Throws
// CNovaGraphicsException "Unable to create mesh vertex buffer" or "Can't copy buffer data to mesh vertex buffer"
// with the device's code.
void BuildMeshBuffer(CMeshGeometry& geometry, NovaGraphics::IDevice& device);

} // namespace NovaParticles

#pragma once
// A mesh resource as the renderer and the controls see it: device vertex and index buffers made from the file's
// blocks (kept in memory, so a release and rebuild never reads the file again), the counts, and for skinned meshes
// the bone matrices. Made by iMesh::create, cached by the resource cache, drawn as a unit.
#include "engine/resources/cResource.h"
#include "platform/iRenderDevice.h"

#include <span>
#include <vector>

// A per-vertex slot of a skinned mesh, zero when made; kept for the users of the mesh, unused by the renderer.
struct sVertexRecord
{
    UInt value = 0;
};

class iMesh : public cResource
{
public:
    // Reads the file through the file index and makes the mesh of its vertex format, with a reference count of 1.
    // Throws "Invalid mesh format. File:" + name for a file that does not start with the code (or is too short
    // to hold it and the format), "Undefined vertex format. Resource:" + name for a format other than the four,
    // and the readers' errors for a bad body.
    static iMesh* create(const String& name);
    // The same from the file's bytes.
    static iMesh* create(const String& name, std::span<const Byte> source);

    eResourceType getType() const override { return RT_MESH; }

    virtual const UInt& getFVF() const = 0;
    // Null while the device objects are released, or when the mesh has no triangles.
    virtual Platform::iVertexBuffer* getVertexBuffer() const = 0;
    virtual Platform::iIndexBuffer* getIndexBuffer() const = 0;
    virtual UInt getTrianglesCount() const = 0;
    virtual UInt getVerticesCount() const = 0;
    virtual UInt getVertexSize() const = 0;
    // The bone matrices of a skinned mesh, one per bone; null for the other formats.
    virtual std::vector<Platform::sMatrix>* getBoneMatrices() = 0;
    // Record i of a skinned mesh; null for the other formats and for an index past the last vertex.
    virtual sVertexRecord* getVertexRecord(UInt index) = 0;

protected:
    explicit iMesh(const String& name) : cResource(name) {}
};

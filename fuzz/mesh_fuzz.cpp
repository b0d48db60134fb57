// Arbitrary bytes through the mesh reader of every vertex format: a mesh whose blocks hold what its counts say,
// or a clear error.
#include "engine/core/cString.h"
#include "engine/graphics/iMesh.h"
#include "engine/graphics/sMeshData.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        iMesh* mesh = iMesh::create("fuzz.mesh", {data, size});
        if (std::vector<Platform::sMatrix>* bones = mesh->getBoneMatrices())
            for (const Platform::sMatrix& bone : *bones)
                (void)bone.m[3][3];
        if (mesh->getVerticesCount() > 0 && mesh->getVertexRecord(mesh->getVerticesCount() - 1) == nullptr &&
            mesh->getBoneMatrices() != nullptr)
            std::abort();
        mesh->release();
    }
    catch (const Engine::cTrace&)
    {
    }
    // The body reader on its own, for each format whatever the file names.
    for (UInt format :
         {sMeshData::normalFormat, sMeshData::texturedFormat, sMeshData::litTexturedFormat, sMeshData::skinnedFormat})
    {
        try
        {
            sMeshData mesh = sMeshData::read({data, size}, format);
            if (mesh.vertices.size() != std::size_t(mesh.vertexCount) * sMeshData::vertexSizeOf(format) ||
                mesh.indices.size() != std::size_t(mesh.triangleCount) * 6)
                std::abort();
        }
        catch (const char*)
        {
        }
    }
    return 0;
}

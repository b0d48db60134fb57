#pragma once
// The mesh part of an effect file: bitmaps, materials, mesh objects and the references layers pick meshes by.
// Kept as the file holds it; nothing in this system draws a mesh.
#include <memory>
#include <vector>

namespace NovaParticles
{

class CEffectFile;

class CMeshSet
{
public:
    explicit CMeshSet(CEffectFile* file) : file(file) {}
    CMeshSet(const CMeshSet&) = delete;
    CMeshSet& operator=(const CMeshSet&) = delete;

    bool IsEmpty() const { return true; }

    CEffectFile* file;
};

} // namespace NovaParticles

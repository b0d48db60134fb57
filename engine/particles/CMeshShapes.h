#pragma once
// The meshes a layer's particles may carry, each with a weight for the random pick, a scale and a random-rotation
// flag. Meshes are kept and picked but never drawn in this system.
#include <vector>

namespace NovaParticles
{

class CMeshReference;
class CMeshSet;

struct CMeshShapeEntry
{
    CMeshReference* reference = nullptr;
    // The id the file named, kept for writing when it matched no reference.
    unsigned referenceId = 0;
    int weight = 0;
    float scale = 1.0f;
    bool randomRotation = false;
};

class CMeshShapes
{
public:
    int totalWeight = 0;
    std::vector<CMeshShapeEntry> entries;
    CMeshSet* meshSet = nullptr;
};

} // namespace NovaParticles

#pragma once
// A particle image of an effect file: its frames (each the bytes of an image file and, once textures are made, a
// device texture) and how particles run through them.
#include "engine/particles/CSharedString.h"
#include "engine/particles/IDevice.h"

#include <memory>
#include <vector>

namespace NovaParticles
{

class CEffectFile;
class CShape;

class CShapeFrame
{
public:
    explicit CShapeFrame(CShape* shape) : shape(shape) {}
    CShapeFrame(const CShapeFrame&) = delete;
    CShapeFrame& operator=(const CShapeFrame&) = delete;
    ~CShapeFrame();

    void ReleaseTexture();

    CShape* shape;
    std::unique_ptr<NovaGraphics::ITexture> texture;
    std::vector<unsigned char> bytes;
    // The half extents of a quad of size 1.
    float sizeUnits[2] = {1.0f, 1.0f};
    // Left u, top v, right u, bottom v.
    float textureRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};

class CShape
{
public:
    explicit CShape(CEffectFile* file) : file(file) {}
    CShape(const CShape&) = delete;
    CShape& operator=(const CShape&) = delete;

    CShapeFrame& AddFrame();
    int GetNumFrames() const { return static_cast<int>(frames.size()); }
    CShapeFrame& GetFrame(int index) const { return *frames[static_cast<std::size_t>(index)]; }
    // Drops every frame, its bytes and its texture.
    void ReleaseFrames() { frames.clear(); }

    unsigned id = 0xFFFFFFFFu;
    // Frames per second of particle age; 0 shows the start frame.
    float frameRate = 5.0f;
    bool pingPong = false;
    bool reverse = false;
    bool randomStart = false;
    // Frame animation loops; 0 runs endlessly.
    unsigned loopLimit = 0;
    std::vector<std::unique_ptr<CShapeFrame>> frames;
    CEffectFile* file;
    CSharedString name;
};

} // namespace NovaParticles

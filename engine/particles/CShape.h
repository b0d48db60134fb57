#pragma once
// A particle image of an effect file: its frames (each the bytes of an image file and, once textures are made, a
// device texture) and how particles run through them.
#include "engine/particles/CSharedString.h"
#include "engine/particles/IDevice.h"

#include <memory>
#include <vector>

namespace NovaParticles
{

class CArchive;
class CEffectFile;
class CParticleLibrary;
class CReadContext;
class CShape;

class CShapeFrame
{
public:
    explicit CShapeFrame(CShape* shape) : shape(shape) {}
    CShapeFrame(const CShapeFrame&) = delete;
    CShapeFrame& operator=(const CShapeFrame&) = delete;
    ~CShapeFrame();

    void ReleaseTexture();
    // Makes the frame's device texture from its image file unless it has one: decoded by the library (or by the
    // device when the library's flags say so), handed to the device as an image, the image dropped once the
    // texture exists. Throws CNovaGraphicsException "Unable to load bitmap" (-1) for bytes that do not decode and
    // "Can't create shape texture" with the device's code when the device refuses the image or the texture.
    void CreateTexture(CParticleLibrary& library);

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

    // The shape record of the context's version. Frames that come from outside the file (flag bit 0, from
    // 0x28000) are refused as damage: no external source exists here. A colour-mapped TGA frame whose palette has
    // more than 256 entries is refused too.
    void Read(CReadContext& context);
    void Write(CArchive& archive, int version) const;

    unsigned id = 0xFFFFFFFFu;
    // Frames per second of particle age; 0 shows the start frame. The file always sets it; 5 otherwise.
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

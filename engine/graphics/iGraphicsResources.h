#pragma once
// The renderer's second face: how resources obtain their device objects (buffers, textures, vertex shaders).
// What it hands out belongs to the caller, who releases it.
#include "engine/core/cSingleton.h"
#include "platform/Platform.h"

// The pool a device object is made in; managed objects survive a device reset.
enum eResourceLoadType
{
    RLT_VIDEOMEM = 0,
    RLT_MANAGED = 1,
};

// A vertex-shader handle of the device.
using SHADER = UInt;

// What a texture made from a file image reports: the image's own size and format.
struct sImageInfo
{
    UInt width = 0;
    UInt height = 0;
    Platform::eFormat format = Platform::eFormat::unknown;
};

class iGraphicsResources : public Engine::cSingleton<iGraphicsResources>
{
public:
    ~iGraphicsResources() noexcept(false) override = default;

    // count 16-bit indices, write-only.
    virtual void getResource(UInt count, Platform::iIndexBuffer*& result,
                             eResourceLoadType loadType = RLT_VIDEOMEM) = 0;
    // verticesCount vertices of vertexSize bytes in the vertex format, write-only.
    virtual void getResource(UInt verticesCount, UInt vertexSize, ULong vertexFormat, Platform::iVertexBuffer*& result,
                             eResourceLoadType loadType = RLT_VIDEOMEM) = 0;
    // A vertex shader from its compiled tokens, with the sprite vertex as its input.
    virtual void getResource(const UInt* tokens, UInt tokenCount, SHADER& result) = 0;
    // Without a source: an empty w x h A8R8G8B8 texture, every byte 0. With one: the texture the file image
    // decodes to (w and h 0: the image's own size), its size and format reported in information.
    virtual void getResource(const void* source, const ULong& sourceSize, Platform::iDeviceTexture*& result,
                             eResourceLoadType loadType = RLT_VIDEOMEM, sImageInfo* information = nullptr,
                             ULong width = 0, ULong height = 0) = 0;
    virtual void releaseResource(const SHADER& shader) = 0;
};

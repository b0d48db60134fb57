#pragma once
// The particle library's graphics device and the objects it makes: everything the library draws goes through it.
// Every operation answers a signed 32-bit result, negative for a failure and 0 or more for success; callers turn a
// failure into CNovaGraphicsException with a message of their own and the result as its code. Objects made by the
// device belong to whoever asked for them and are deleted through their virtual destructors.
#include "engine/particles/Matrix34.h"

namespace NovaParticles::NovaGraphics
{

// Vertex-format flags, stored with every vertex buffer.
namespace VertexFormat
{
constexpr unsigned position = 0x1;
// Pre-transformed x, y, z, rhw; takes precedence over position.
constexpr unsigned transformed = 0x4;
constexpr unsigned diffuse = 0x8;
constexpr unsigned texture1 = 0x10000;
constexpr unsigned texture2 = 0x20000;
constexpr unsigned texture3 = 0x40000;
constexpr unsigned texture4 = 0x80000;
// The two particle layouts: x, y, z, colour, u, v (24 bytes) and x, y, z, rhw, colour, u, v (28 bytes).
constexpr unsigned untransformedParticle = 0x10009;
constexpr unsigned screenParticle = 0x1000D;
constexpr unsigned untransformedStride = 24;
constexpr unsigned screenStride = 28;
} // namespace VertexFormat

// The blend factors SetBlendFunc takes.
namespace Blend
{
constexpr int zero = 0;
constexpr int one = 1;
constexpr int destinationColour = 2;
constexpr int inverseDestinationColour = 3;
constexpr int sourceAlpha = 4;
constexpr int inverseSourceAlpha = 5;
constexpr int destinationAlpha = 6;
constexpr int inverseDestinationAlpha = 7;
constexpr int sourceAlphaSaturated = 8;
} // namespace Blend

// The one render state: alpha blending, value 0 off and 1 on.
constexpr int renderStateAlphaBlend = 0;

// Around a device reset every object family has Invalidate and Restore.
class IVertexBuffer
{
public:
    virtual int Invalidate() = 0;
    virtual int Restore() = 0;
    // Writes size bytes at offset; restart says the caller starts again from the buffer's beginning.
    virtual int Upload(const void* data, unsigned offset, unsigned size, bool restart) = 0;
    virtual ~IVertexBuffer() = default;
};

class IBuffer
{
public:
    virtual int Invalidate() = 0;
    virtual int Restore() = 0;
    virtual int Lock() = 0;
    virtual int Unlock() = 0;
    // The locked bytes; null while unlocked.
    virtual void* GetData() = 0;
    virtual ~IBuffer() = default;
};

class ITexture
{
public:
    virtual int Invalidate() = 0;
    virtual int Restore() = 0;
    virtual ~ITexture() = default;
    // Adds nothing unless a texture says what it holds.
    virtual void GetMemoryUsage(unsigned& systemBytes, unsigned& textureBytes);
};

// Pixels handed to the device: 4 bytes each, R, G, B, A, row after row without gaps. The image does not own them:
// whoever made the image frees the pixels.
class CImage
{
public:
    CImage(void* pixels, unsigned width, unsigned height, unsigned flags)
        : pixels(pixels), width(width), height(height), flags(flags)
    {
    }
    virtual ~CImage() = default;

    void* pixels;
    unsigned width;
    unsigned height;
    unsigned flags;
};

// The abstract device's vertex buffer: a lockable buffer it owns. Upload locks it, copies and unlocks.
class CBufferVertexBuffer : public IVertexBuffer
{
public:
    explicit CBufferVertexBuffer(IBuffer* buffer) : m_buffer(buffer) {}
    CBufferVertexBuffer(const CBufferVertexBuffer&) = delete;
    CBufferVertexBuffer& operator=(const CBufferVertexBuffer&) = delete;
    ~CBufferVertexBuffer() override { delete m_buffer; }

    int Invalidate() override { return m_buffer->Invalidate(); }
    int Restore() override { return m_buffer->Restore(); }
    // A lock that does not answer 0 is returned as it is; otherwise the result of Unlock.
    int Upload(const void* data, unsigned offset, unsigned size, bool restart) override;

    IBuffer* GetBuffer() const { return m_buffer; }

private:
    IBuffer* m_buffer;
};

class IDevice
{
public:
    virtual int SetRenderState(int state, unsigned value) = 0;
    virtual int SetBlendFunc(int source, int destination) = 0;
    // Not supported by the abstract device: -1.
    virtual int CreateBuffer(IBuffer** out, unsigned vertexCount, unsigned stride, unsigned formatFlags,
                             unsigned reserved);
    // The abstract device wraps a CreateBuffer buffer in a CBufferVertexBuffer, or returns CreateBuffer's failure.
    virtual int CreateVertexBuffer(IVertexBuffer** out, unsigned vertexCount, unsigned stride, unsigned formatFlags,
                                   unsigned reserved);
    // A buffer of 16-bit indices.
    virtual int CreateIndexBuffer(IBuffer** out, unsigned reserved1, unsigned indexCount, unsigned reserved2) = 0;
    virtual int CreateTexture(ITexture** out, const CImage* image, unsigned reserved) = 0;
    virtual int CreateImage(CImage** out, void* pixels, unsigned width, unsigned height, unsigned flags) = 0;
    virtual int SetWorldMatrix(const Matrix34* matrix) = 0;
    // A null texture unbinds the stage.
    virtual int SetTexture(unsigned stage, ITexture* texture) = 0;
    // Not supported by the abstract device: -1.
    virtual int DrawBufferQuads(IBuffer* buffer, unsigned firstQuad, unsigned quadCount, unsigned reserved);
    // Draws quadCount quads whose vertices start at vertex firstQuad × 4, through the device's quad indices. The
    // abstract device hands the buffer inside a CBufferVertexBuffer to DrawBufferQuads (-1 for any other buffer).
    virtual int DrawQuads(IVertexBuffer* buffer, unsigned firstQuad, unsigned quadCount, unsigned reserved);
    // Whether vertex colours are wanted as 0xAABBGGRR instead of 0xAARRGGBB.
    virtual bool IsColorABGR() = 0;
    virtual ~IDevice() = default;
};

} // namespace NovaParticles::NovaGraphics

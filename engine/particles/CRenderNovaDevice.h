#pragma once
// The particle library's graphics device over the engine's render device (the GL device in the game, the recording
// device in tests): vertex and index buffers and textures in the system-memory pool (they live through device
// resets and stay out of the renderer's own count of managed resources), the alpha-blend state and factors,
// texture binding and quad draws through the device's quad index buffer. Failures answer the render device's
// result as a negative number.
#include "engine/particles/IDevice.h"
#include "platform/iRenderDevice.h"

namespace NovaParticles::NovaGraphics
{

// The render device's vertex format for the library's format flags.
unsigned VertexFormatToDeviceFormat(unsigned flags);

class CRenderNovaVertexBuffer : public IVertexBuffer
{
public:
    CRenderNovaVertexBuffer(Platform::iVertexBuffer* buffer, unsigned formatFlags, unsigned stride)
        : buffer(buffer), formatFlags(formatFlags), stride(stride)
    {
    }
    CRenderNovaVertexBuffer(const CRenderNovaVertexBuffer&) = delete;
    CRenderNovaVertexBuffer& operator=(const CRenderNovaVertexBuffer&) = delete;
    ~CRenderNovaVertexBuffer() override { buffer->release(); }
    int Invalidate() override { return 0; }
    int Restore() override { return 0; }
    // Locks the bytes, copies and unlocks; the restart flag is not needed.
    int Upload(const void* data, unsigned offset, unsigned size, bool restart) override;

    Platform::iVertexBuffer* buffer;
    unsigned formatFlags;
    unsigned stride;
};

class CRenderNovaIndexBuffer : public IBuffer
{
public:
    CRenderNovaIndexBuffer(Platform::iIndexBuffer* buffer, unsigned size) : buffer(buffer), size(size) {}
    CRenderNovaIndexBuffer(const CRenderNovaIndexBuffer&) = delete;
    CRenderNovaIndexBuffer& operator=(const CRenderNovaIndexBuffer&) = delete;
    ~CRenderNovaIndexBuffer() override;
    int Invalidate() override { return 0; }
    int Restore() override { return 0; }
    int Lock() override;
    int Unlock() override;
    void* GetData() override { return data; }

    Platform::iIndexBuffer* buffer;
    void* data = nullptr;
    unsigned size;
};

class CRenderNovaTexture : public ITexture
{
public:
    CRenderNovaTexture(Platform::iDeviceTexture* texture, unsigned bytes) : texture(texture), bytes(bytes) {}
    CRenderNovaTexture(const CRenderNovaTexture&) = delete;
    CRenderNovaTexture& operator=(const CRenderNovaTexture&) = delete;
    ~CRenderNovaTexture() override { texture->release(); }
    int Invalidate() override { return 0; }
    int Restore() override { return 0; }
    // 12 bytes of record, width × height × 4 of texture.
    void GetMemoryUsage(unsigned& systemBytes, unsigned& textureBytes) override;

    Platform::iDeviceTexture* texture;
    unsigned bytes;
};

class CRenderNovaDevice : public IDevice
{
public:
    // The render device is not owned and must outlive this one.
    explicit CRenderNovaDevice(Platform::iRenderDevice* device) : m_device(device) {}
    CRenderNovaDevice(const CRenderNovaDevice&) = delete;
    CRenderNovaDevice& operator=(const CRenderNovaDevice&) = delete;
    // Deletes the quad index buffer.
    ~CRenderNovaDevice() override;

    int SetRenderState(int state, unsigned value) override;
    // Either factor outside 0 to 8 changes nothing and answers 0.
    int SetBlendFunc(int source, int destination) override;
    int CreateVertexBuffer(IVertexBuffer** out, unsigned vertexCount, unsigned stride, unsigned formatFlags,
                           unsigned reserved) override;
    int CreateIndexBuffer(IBuffer** out, unsigned reserved1, unsigned indexCount, unsigned reserved2) override;
    // The image's R, G, B, A pixels become a texture of B, G, R, A bytes.
    int CreateTexture(ITexture** out, const CImage* image, unsigned reserved) override;
    int CreateImage(CImage** out, void* pixels, unsigned width, unsigned height, unsigned flags) override;
    int SetWorldMatrix(const Matrix34*) override { return 0; }
    int SetTexture(unsigned stage, ITexture* texture) override;
    // No draw for a count of 0; the draw's own result is not reported.
    int DrawQuads(IVertexBuffer* buffer, unsigned firstQuad, unsigned quadCount, unsigned reserved) override;
    bool IsColorABGR() override { return false; }

    // Takes the buffer made by CreateQuadIndexBuffer.
    void SetQuadIndexBuffer(IBuffer* buffer);
    IBuffer* GetQuadIndexBuffer() const { return m_quadIndices; }
    Platform::iRenderDevice* GetRenderDevice() const { return m_device; }

private:
    Platform::iRenderDevice* m_device;
    IBuffer* m_quadIndices = nullptr;
};

// Fills an index buffer with the indices of quadCount quads (v, v + 2, v + 3, v, v + 1, v + 2 for the vertices v to
// v + 3 of each) and makes it the device's quad index buffer. A buffer the device refuses, or one that cannot be
// locked, throws CNovaGraphicsException "Can't create quad index buffer".
void CreateQuadIndexBuffer(CRenderNovaDevice& device, unsigned quadCount);

} // namespace NovaParticles::NovaGraphics

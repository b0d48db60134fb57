/*
 * Adapts the particle library's device interface to the platform render device. Each wrapper owns
 * one platform object and releases it on destruction. Failures come back as the platform result
 * turned into an int by Code. Quads are drawn through one index buffer that CreateQuadIndexBuffer
 * fills and hands to the device, which deletes it. DrawQuads silently does nothing until that
 * buffer is set.
 */
#include "engine/particles/CRenderNovaDevice.h"

#include "engine/particles/CNovaGraphicsException.h"

#include <cstdint>
#include <cstring>

namespace NovaParticles::NovaGraphics
{

using namespace Platform;

namespace
{

// Converts through the platform's Long so the result code keeps its sign when widened to int.
int Code(eResult result)
{
    return static_cast<int>(static_cast<Long>(result));
}

// Maps the library's blend numbers 0 to 8 onto the table in order, so 4 gives srcAlpha and 5
// invSrcAlpha; any other value answers false.
bool BlendFactor(int value, eBlend& factor)
{
    static const eBlend table[] = {eBlend::zero,         eBlend::one,          eBlend::destColor,
                                   eBlend::invDestColor, eBlend::srcAlpha,     eBlend::invSrcAlpha,
                                   eBlend::destAlpha,    eBlend::invDestAlpha, eBlend::srcAlphaSat};
    if (value < 0 || value > 8)
        return false;
    factor = table[value];
    return true;
}

} // namespace

unsigned VertexFormatToDeviceFormat(unsigned flags)
{
    unsigned format = 0;
    // Transformed wins over position when both are set.
    if (flags & VertexFormat::transformed)
        format = fvf::xyzRhw;
    else if (flags & VertexFormat::position)
        format = fvf::xyz;
    if (flags & VertexFormat::diffuse)
        format |= fvf::diffuse;
    // The texture bits are ORed, so texture1 and texture2 together give 0x300, the same value as
    // texture3 alone.
    if (flags & VertexFormat::texture1)
        format |= 0x100;
    if (flags & VertexFormat::texture2)
        format |= 0x200;
    if (flags & VertexFormat::texture3)
        format |= 0x300;
    if (flags & VertexFormat::texture4)
        format |= 0x400;
    return format;
}

// Locks only the written range. A failed lock returns its code without copying; a failed unlock
// returns its code, and any other unlock result becomes 0.
int CRenderNovaVertexBuffer::Upload(const void* data, unsigned offset, unsigned size, bool)
{
    Byte* bytes = nullptr;
    const eResult locked = buffer->lock(offset, size, bytes, 0);
    if (!succeeded(locked))
        return Code(locked);
    std::memcpy(bytes, data, size);
    const int unlocked = Code(buffer->unlock());
    return unlocked < 0 ? unlocked : 0;
}

CRenderNovaIndexBuffer::~CRenderNovaIndexBuffer()
{
    // A buffer still locked (data set) is unlocked before it is released.
    if (data != nullptr)
        buffer->unlock();
    buffer->release();
}

int CRenderNovaIndexBuffer::Lock()
{
    Byte* bytes = nullptr;
    // Locks the whole buffer, using the size given at construction; data is set only when the lock
    // succeeds.
    const eResult result = buffer->lock(0, size, bytes, 0);
    if (succeeded(result))
        data = bytes;
    return Code(result);
}

int CRenderNovaIndexBuffer::Unlock()
{
    const eResult result = buffer->unlock();
    if (succeeded(result))
        data = nullptr;
    return Code(result);
}

void CRenderNovaTexture::GetMemoryUsage(unsigned& systemBytes, unsigned& textureBytes)
{
    systemBytes = 12;
    textureBytes = bytes;
}

CRenderNovaDevice::~CRenderNovaDevice()
{
    delete m_quadIndices;
}

// Deletes the previous buffer unless the same pointer is passed again, then owns the new one until
// the next call or destruction.
void CRenderNovaDevice::SetQuadIndexBuffer(IBuffer* buffer)
{
    if (buffer != m_quadIndices)
        delete m_quadIndices;
    m_quadIndices = buffer;
}

int CRenderNovaDevice::SetRenderState(int state, unsigned value)
{
    // Other states are ignored and answer 0.
    if (state != renderStateAlphaBlend)
        return 0;
    return Code(m_device->setRenderState(eRenderState::alphaBlendEnable, value));
}

int CRenderNovaDevice::SetBlendFunc(int source, int destination)
{
    eBlend from{}, to{};
    if (!BlendFactor(source, from) || !BlendFactor(destination, to))
        return 0;
    // The source factor is set first; if it fails, the destination factor is not set.
    const int result = Code(m_device->setRenderState(eRenderState::srcBlend, static_cast<UInt>(from)));
    if (result < 0)
        return result;
    return Code(m_device->setRenderState(eRenderState::destBlend, static_cast<UInt>(to)));
}

int CRenderNovaDevice::CreateVertexBuffer(IVertexBuffer** out, unsigned vertexCount, unsigned stride,
                                          unsigned formatFlags, unsigned)
{
    *out = nullptr;
    // Taken in 64 bits: 0x10000 vertices of stride 0x10000 make 2^32 bytes, which answers
    // outOfMemory without calling the device.
    const std::uint64_t length = static_cast<std::uint64_t>(vertexCount) * stride;
    if (length > 0xFFFFFFFFu)
        return Code(eResult::outOfMemory);
    iVertexBuffer* buffer = nullptr;
    const eResult result =
        m_device->createVertexBuffer(static_cast<UInt>(length), usage::writeOnly,
                                     VertexFormatToDeviceFormat(formatFlags), ePool::systemMemory, buffer);
    if (!succeeded(result))
        return Code(result);
    *out = new CRenderNovaVertexBuffer(buffer, formatFlags, stride);
    return 0;
}

int CRenderNovaDevice::CreateIndexBuffer(IBuffer** out, unsigned, unsigned indexCount, unsigned)
{
    *out = nullptr;
    // Indices are 16-bit, two bytes each; the wrapper records the size the device reports.
    const std::uint64_t length = static_cast<std::uint64_t>(indexCount) * 2;
    if (length > 0xFFFFFFFFu)
        return Code(eResult::outOfMemory);
    iIndexBuffer* buffer = nullptr;
    const eResult result = m_device->createIndexBuffer(static_cast<UInt>(length), usage::writeOnly, eFormat::index16,
                                                       ePool::systemMemory, buffer);
    if (!succeeded(result))
        return Code(result);
    *out = new CRenderNovaIndexBuffer(buffer, buffer->getSize());
    return 0;
}

int CRenderNovaDevice::CreateTexture(ITexture** out, const CImage* image, unsigned)
{
    *out = nullptr;
    iDeviceTexture* texture = nullptr;
    eResult result =
        m_device->createTexture(image->width, image->height, 1, 0, eFormat::a8r8g8b8, ePool::systemMemory, texture);
    if (!succeeded(result))
        return Code(result);
    sLockedRect locked;
    result = texture->lockRect(0, locked, 0);
    if (!succeeded(result))
    {
        // The texture is released here because no wrapper owns it yet.
        texture->release();
        return Code(result);
    }
    const auto* source = static_cast<const unsigned char*>(image->pixels);
    auto* row = static_cast<unsigned char*>(locked.bits);
    // Source pixels are tightly packed 4 bytes each, while destination rows advance by the lock's
    // pitch, which can exceed width × 4.
    for (unsigned y = 0; y < image->height; ++y, row += locked.pitch)
        for (unsigned x = 0; x < image->width; ++x, source += 4)
        {
            row[x * 4 + 0] = source[2];
            row[x * 4 + 1] = source[1];
            row[x * 4 + 2] = source[0];
            row[x * 4 + 3] = source[3];
        }
    texture->unlockRect(0);
    *out = new CRenderNovaTexture(texture, image->width * image->height * 4);
    // result still holds the successful lock's code at this point.
    return Code(result);
}

int CRenderNovaDevice::CreateImage(CImage** out, void* pixels, unsigned width, unsigned height, unsigned flags)
{
    *out = new CImage(pixels, width, height, flags);
    return 0;
}

int CRenderNovaDevice::SetTexture(unsigned stage, ITexture* texture)
{
    auto* own = dynamic_cast<CRenderNovaTexture*>(texture);
    // A texture not made by this device binds null to the stage.
    return Code(m_device->setTexture(stage, own != nullptr ? own->texture : nullptr));
}

int CRenderNovaDevice::DrawQuads(IVertexBuffer* buffer, unsigned firstQuad, unsigned quadCount, unsigned)
{
    auto* own = dynamic_cast<CRenderNovaVertexBuffer*>(buffer);
    // Without the device's quad index buffer, nothing is drawn.
    auto* indices = dynamic_cast<CRenderNovaIndexBuffer*>(m_quadIndices);
    if (quadCount == 0 || own == nullptr || indices == nullptr)
        return 0;
    m_device->setStreamSource(0, own->buffer, own->stride);
    m_device->setVertexShader(VertexFormatToDeviceFormat(own->formatFlags));
    // firstQuad × 4 is the first vertex of the first quad: quad 3 starts at vertex 12.
    m_device->setIndices(indices->buffer, firstQuad * 4);
    // Each quad is 4 vertices and 2 triangles. None of these calls' results is checked.
    m_device->drawIndexedPrimitive(ePrimitive::triangleList, 0, 4 * quadCount, 0, 2 * quadCount);
    return 0;
}

void CreateQuadIndexBuffer(CRenderNovaDevice& device, unsigned quadCount)
{
    IBuffer* buffer = nullptr;
    // Six indices per quad, 12 bytes each quad.
    const int result = device.CreateIndexBuffer(&buffer, 0, quadCount * 6, 0);
    if (result < 0)
        throw CNovaGraphicsException(result, "Can't create quad index buffer");
    const int locked = buffer->Lock();
    if (locked < 0 || buffer->GetData() == nullptr)
    {
        // The buffer has not been handed to the device yet, so it is deleted here before throwing.
        delete buffer;
        throw CNovaGraphicsException(locked < 0 ? locked : -1, "Can't create quad index buffer");
    }
    auto* indices = static_cast<unsigned char*>(buffer->GetData());
    for (unsigned i = 0; i < quadCount; ++i)
    {
        // Quad 1 has v = 4 and gets the indices 4, 6, 7, 4, 5, 6: two triangles sharing the
        // diagonal from 4 to 6.
        const std::uint16_t v = static_cast<std::uint16_t>(4 * i);
        const std::uint16_t quad[6] = {v, static_cast<std::uint16_t>(v + 2), static_cast<std::uint16_t>(v + 3),
                                       v, static_cast<std::uint16_t>(v + 1), static_cast<std::uint16_t>(v + 2)};
        std::memcpy(indices + static_cast<std::size_t>(i) * sizeof(quad), quad, sizeof(quad));
    }
    buffer->Unlock();
    // Ownership passes to the device, which deletes any buffer it held before.
    device.SetQuadIndexBuffer(buffer);
}

} // namespace NovaParticles::NovaGraphics

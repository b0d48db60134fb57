/*
 * Default behaviour of the abstract device: buffer creation and buffer drawing fail with -1. A
 * device that overrides only those two gets its vertex buffers as IBuffers wrapped in
 * CBufferVertexBuffer, which DrawQuads unwraps again.
 */
#include "engine/particles/IDevice.h"

#include <cstring>

namespace NovaParticles::NovaGraphics
{

void ITexture::GetMemoryUsage(unsigned&, unsigned&) {}

int CBufferVertexBuffer::Upload(const void* data, unsigned offset, unsigned size, bool)
{
    const int locked = m_buffer->Lock();
    if (locked != 0)
        return locked;
    auto* bytes = static_cast<unsigned char*>(m_buffer->GetData());
    if (bytes == nullptr)
    {
        // Unlocks before reporting the missing data, so a failed upload leaves the buffer
        // unlocked.
        m_buffer->Unlock();
        return -1;
    }
    std::memcpy(bytes + offset, data, size);
    return m_buffer->Unlock();
}

int IDevice::CreateBuffer(IBuffer**, unsigned, unsigned, unsigned, unsigned)
{
    return -1;
}

int IDevice::CreateVertexBuffer(IVertexBuffer** out, unsigned vertexCount, unsigned stride, unsigned formatFlags,
                                unsigned reserved)
{
    IBuffer* buffer = nullptr;
    const int result = CreateBuffer(&buffer, vertexCount, stride, formatFlags, reserved);
    // On failure *out is left as it was; on success the wrapper owns the buffer and deletes it
    // along with itself.
    if (result < 0)
        return result;
    *out = new CBufferVertexBuffer(buffer);
    return 0;
}

int IDevice::DrawBufferQuads(IBuffer*, unsigned, unsigned, unsigned)
{
    return -1;
}

int IDevice::DrawQuads(IVertexBuffer* buffer, unsigned firstQuad, unsigned quadCount, unsigned reserved)
{
    auto* wrapper = dynamic_cast<CBufferVertexBuffer*>(buffer);
    if (wrapper == nullptr)
        return -1;
    return DrawBufferQuads(wrapper->GetBuffer(), firstQuad, quadCount, reserved);
}

} // namespace NovaParticles::NovaGraphics

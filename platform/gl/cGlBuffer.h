#pragma once
// A vertex or index buffer of the GL device: its bytes kept in memory for locking, the locked range uploaded
// when unlocked.
#include "platform/gl/glFunctions.h"
#include "platform/iRenderDevice.h"

namespace Platform::gl
{

class cGlDevice;

class cGlBuffer : public iVertexBuffer, public iIndexBuffer
{
public:
    // format: the vertex format of a vertex buffer, or eFormat::index16 / index32 of an index buffer.
    cGlBuffer(cGlDevice& device, UInt length, UInt usage, UInt format, ePool pool, bool indices);
    ~cGlBuffer() override;

    UInt addRef() override { return ++m_refs; }
    UInt release() override;
    eResult lock(UInt offset, UInt size, Byte*& data, UInt flags) override;
    eResult unlock() override;
    UInt getSize() override { return static_cast<UInt>(m_bytes.size()); }
    UInt getFormat() override { return m_format; }

    GLuint name() const { return m_name; }
    bool isIndexBuffer() const { return m_indices; }

private:
    cGlDevice& m_device;
    UInt m_refs = 1;
    UInt m_format;
    ePool m_pool;
    bool m_indices;
    std::vector<Byte> m_bytes;
    GLuint m_name = 0;
    bool m_locked = false;
    UInt m_lockOffset = 0;
    UInt m_lockSize = 0;
    UInt m_lockFlags = 0;
};

} // namespace Platform::gl

#include "platform/gl/cGlBuffer.h"

#include "platform/gl/cGlDevice.h"

namespace Platform::gl
{

cGlBuffer::cGlBuffer(cGlDevice& device, UInt length, UInt usage, UInt format, ePool pool, bool indices)
    : m_device(device), m_format(format), m_pool(pool), m_indices(indices), m_bytes(length, 0)
{
    m_device.addRef();
    m_device.objectCreated(pool);
    f.GenBuffers(1, &m_name);
    f.BindBuffer(GL_COPY_WRITE_BUFFER, m_name);
    f.BufferData(GL_COPY_WRITE_BUFFER, length, nullptr, (usage & usage::dynamic) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
}

cGlBuffer::~cGlBuffer()
{
    m_device.forget(static_cast<iVertexBuffer*>(this));
    m_device.forget(static_cast<iIndexBuffer*>(this));
    f.DeleteBuffers(1, &m_name);
    m_device.objectDestroyed(m_pool);
    m_device.release();
}

UInt cGlBuffer::release()
{
    UInt left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

eResult cGlBuffer::lock(UInt offset, UInt size, Byte*& data, UInt flags)
{
    if (size == 0 && offset <= m_bytes.size())
        size = static_cast<UInt>(m_bytes.size()) - offset;
    if (m_locked || offset > m_bytes.size() || size > m_bytes.size() - offset)
        return eResult::invalidCall;
    m_locked = true;
    m_lockOffset = offset;
    m_lockSize = size;
    m_lockFlags = flags;
    data = m_bytes.data() + offset;
    return eResult::ok;
}

eResult cGlBuffer::unlock()
{
    if (!m_locked)
        return eResult::invalidCall;
    m_locked = false;
    if (m_lockFlags & lock::readOnly)
        return eResult::ok;
    f.BindBuffer(GL_COPY_WRITE_BUFFER, m_name);
    // Dropping the old storage lets the driver go on drawing from it while the new bytes arrive.
    if (m_lockFlags & lock::discard)
        f.BufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(m_bytes.size()), nullptr, GL_STREAM_DRAW);
    if (m_lockSize > 0)
        f.BufferSubData(GL_COPY_WRITE_BUFFER, m_lockOffset, m_lockSize, m_bytes.data() + m_lockOffset);
    return eResult::ok;
}

} // namespace Platform::gl

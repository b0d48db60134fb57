#include "platform/gl/cGlBuffer.h"

#include "platform/gl/cGlDevice.h"

#include <algorithm>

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
    if ((m_lockFlags & lock::readOnly) || m_lockSize == 0)
        return eResult::ok;
    const std::uint64_t begin = m_lockOffset, end = std::uint64_t{m_lockOffset} + m_lockSize;
    if (m_lockFlags & lock::discard)
    {
        // The whole previous content may go: GL's storage is dropped, which lets the driver go on drawing from it
        // while the new bytes arrive.
        m_dropStorage = true;
        m_dirtyBegin = begin;
        m_dirtyEnd = end;
    }
    else if (m_dirtyBegin == m_dirtyEnd)
    {
        m_dirtyBegin = begin;
        m_dirtyEnd = end;
    }
    else
    {
        m_dirtyBegin = std::min(m_dirtyBegin, begin);
        m_dirtyEnd = std::max(m_dirtyEnd, end);
    }
    return eResult::ok;
}

void cGlBuffer::upload(std::uint64_t begin, std::uint64_t end)
{
    if (m_dirtyBegin == m_dirtyEnd || end <= m_dirtyBegin || begin >= m_dirtyEnd)
        return;
    // Draws of a frame read their buffers from the front on, so the written bytes go in order up to the end of what
    // this draw reads.
    const std::uint64_t upTo = std::min(end, m_dirtyEnd);
    f.BindBuffer(GL_COPY_WRITE_BUFFER, m_name);
    if (m_dropStorage)
    {
        f.BufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(m_bytes.size()), nullptr, GL_STREAM_DRAW);
        m_dropStorage = false;
    }
    f.BufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(m_dirtyBegin),
                    static_cast<GLsizeiptr>(upTo - m_dirtyBegin), m_bytes.data() + m_dirtyBegin);
    m_dirtyBegin = upTo;
    if (m_dirtyBegin == m_dirtyEnd)
        m_dirtyBegin = m_dirtyEnd = 0;
}

} // namespace Platform::gl

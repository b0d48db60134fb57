#include "platform/gl/cGlBuffer.h"

#include "platform/gl/cGlDevice.h"

#include <algorithm>

namespace Platform::gl
{

cGlBuffer::cGlBuffer(cGlDevice& device, UInt length, UInt usage, UInt format, ePool pool, bool indices)
    : m_device(device), m_length(length), m_format(format), m_pool(pool), m_indices(indices),
      m_keepBytes((usage & usage::dynamic) != 0)
{
    m_device.addRef();
    m_device.objectCreated(pool);
    f.GenBuffers(1, &m_name);
    f.BindBuffer(GL_COPY_WRITE_BUFFER, m_name);
    if (m_keepBytes)
    {
        m_bytes.assign(length, 0);
        f.BufferData(GL_COPY_WRITE_BUFFER, length, nullptr, GL_STREAM_DRAW);
    }
    else
    {
        // GL's storage starts as zeros, as a kept copy would: bytes never written read back as zeros.
        const std::vector<Byte> zeros(length, 0);
        f.BufferData(GL_COPY_WRITE_BUFFER, length, zeros.data(), GL_STATIC_DRAW);
    }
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
    if (size == 0 && offset <= m_length)
        size = m_length - offset;
    if (m_locked || offset > m_length || size > m_length - offset)
        return eResult::invalidCall;
    m_locked = true;
    m_lockOffset = offset;
    m_lockSize = size;
    m_lockFlags = flags;
    if (!m_keepBytes && m_written && !(flags & lock::readOnly))
    {
        // Written a second time: the buffer is rewritten often, and reading its range back at every lock would
        // wait for the draws that use it. From now on it keeps its whole content in memory, as a dynamic one does;
        // a discarding lock may drop the old content, so it reads nothing back.
        m_bytes.assign(m_length, 0);
        if (!(flags & lock::discard) && m_length > 0)
        {
            f.BindBuffer(GL_COPY_READ_BUFFER, m_name);
            f.GetBufferSubData(GL_COPY_READ_BUFFER, 0, m_length, m_bytes.data());
        }
        m_keepBytes = true;
    }
    if (m_keepBytes)
    {
        data = m_bytes.data() + offset;
        return eResult::ok;
    }
    // Only the locked range comes into memory, read back from GL once something was written.
    m_bytes.assign(size, 0);
    if (m_written && size > 0)
    {
        f.BindBuffer(GL_COPY_READ_BUFFER, m_name);
        f.GetBufferSubData(GL_COPY_READ_BUFFER, offset, size, m_bytes.data());
    }
    data = m_bytes.data();
    return eResult::ok;
}

eResult cGlBuffer::unlock()
{
    if (!m_locked)
        return eResult::invalidCall;
    m_locked = false;
    const bool writes = !(m_lockFlags & lock::readOnly) && m_lockSize > 0;
    if (!m_keepBytes)
    {
        // The range goes to GL at once, and the memory with it.
        if (writes)
        {
            f.BindBuffer(GL_COPY_WRITE_BUFFER, m_name);
            f.BufferSubData(GL_COPY_WRITE_BUFFER, m_lockOffset, m_lockSize, m_bytes.data());
            m_written = true;
        }
        std::vector<Byte>().swap(m_bytes);
        return eResult::ok;
    }
    if (!writes)
        return eResult::ok;
    m_written = true;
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
        f.BufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(m_length), nullptr, GL_STREAM_DRAW);
        m_dropStorage = false;
    }
    f.BufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(m_dirtyBegin),
                    static_cast<GLsizeiptr>(upTo - m_dirtyBegin), m_bytes.data() + m_dirtyBegin);
    m_dirtyBegin = upTo;
    if (m_dirtyBegin == m_dirtyEnd)
        m_dirtyBegin = m_dirtyEnd = 0;
}

} // namespace Platform::gl

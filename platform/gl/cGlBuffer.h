#pragma once
// A vertex or index buffer of the GL device. A dynamic buffer keeps its bytes in memory for locking, and what was
// written is handed to GL only when a draw reads it, so a buffer locked whole and filled in part uploads only the
// part drawn. A static buffer keeps no copy: GL holds its bytes, a lock brings the locked range into memory (read
// back once something was written) and the unlock hands it to GL and frees it. A static buffer written a second
// time is rewritten often: from then on it keeps its copy as a dynamic one does.
#include "platform/gl/glFunctions.h"
#include "platform/iRenderDevice.h"

#include <cstdint>
#include <vector>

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
    UInt getSize() override { return m_length; }
    UInt getFormat() override { return m_format; }

    GLuint name() const { return m_name; }
    // Hands GL the written bytes a draw reads from [begin, end) (and any written before them), once.
    void upload(std::uint64_t begin, std::uint64_t end);
    bool isIndexBuffer() const { return m_indices; }

private:
    cGlDevice& m_device;
    UInt m_refs = 1;
    UInt m_length;
    UInt m_format;
    ePool m_pool;
    bool m_indices;
    // Whether m_bytes holds the whole content between locks (a dynamic buffer, or a static one written twice).
    bool m_keepBytes;
    // The whole content while kept; else the locked range while locked, and nothing between locks.
    std::vector<Byte> m_bytes;
    GLuint m_name = 0;
    bool m_locked = false;
    UInt m_lockOffset = 0;
    UInt m_lockSize = 0;
    UInt m_lockFlags = 0;
    // Something was written since the buffer was made; before that GL holds zeros and a lock reads nothing back.
    bool m_written = false;
    // The bytes written and not yet handed to GL; whether GL's storage is to be dropped before they are.
    std::uint64_t m_dirtyBegin = 0;
    std::uint64_t m_dirtyEnd = 0;
    bool m_dropStorage = false;
};

} // namespace Platform::gl

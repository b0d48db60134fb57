#include "engine/graphics/cFrameRecord.h"

#include <utility>

void cFrameRecord::add(const void* bytes, std::size_t size)
{
    if (size == 0)
        return;
    const auto* first = static_cast<const Byte*>(bytes);
    m_current.insert(m_current.end(), first, first + size);
}

void cFrameRecord::keep()
{
    // The two buffers trade places, so a steady run of frames reuses their memory and allocates nothing.
    std::swap(m_current, m_kept);
    m_kept_valid = true;
}

#pragma once
// What one frame is made of, as bytes: the renderer writes a frame's geometry and states into it and asks whether
// they equal the frame kept before. Equal bytes draw an equal picture, so a frame that matches needs no drawing.
// Owned by the renderer; it knows nothing of devices or of what the bytes mean.
#include "engine/core/Types.h"

#include <cstddef>
#include <type_traits>
#include <vector>

class cFrameRecord
{
public:
    // Starts the record of a new frame.
    void begin() { m_current.clear(); }
    void add(const void* bytes, std::size_t size);
    // Values go in one by one, never as whole structures, so padding bytes never take part.
    template <class T> void addValue(const T& value)
    {
        static_assert(std::is_arithmetic_v<T> || std::is_pointer_v<T> || std::is_enum_v<T>);
        add(&value, sizeof(value));
    }
    // Whether the frame recorded since begin equals the kept one; false while none is kept.
    Bool matchesKept() const { return m_kept_valid && m_current == m_kept; }
    // The frame recorded since begin becomes the one later frames are compared with.
    void keep();
    // No frame is kept: the next comparison fails whatever the frame holds.
    void forget() { m_kept_valid = false; }
    Bool hasKept() const { return m_kept_valid; }

private:
    std::vector<Byte> m_current;
    std::vector<Byte> m_kept;
    Bool m_kept_valid = false;
};

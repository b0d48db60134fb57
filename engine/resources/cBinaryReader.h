#pragma once
// Reads the engine's binary resource formats (meshes, animations) field by field, little-endian, from bytes held
// in memory. Every field is tested against the bytes left before it is read; nothing is ever read past the end.
#include "engine/core/Types.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

class cBinaryReader
{
public:
    // The four-character code "bran" taken as one number, its first character in the highest byte; the files hold
    // its bytes in reverse order. It opens and separates the sections of mesh and animation files.
    static constexpr UInt sectionCode = UInt('b') << 24 | UInt('r') << 16 | UInt('a') << 8 | UInt('n');

    explicit cBinaryReader(std::span<const Byte> data) : m_data(data) {}

    std::size_t remaining() const { return m_data.size() - m_position; }
    std::size_t position() const { return m_position; }
    // Whether size more bytes are there; sizes are counted in 64 bits so that no product of counts wraps.
    Bool fits(std::uint64_t size) const { return size <= remaining(); }

    // "Unexpected end of source" when the field does not fit.
    UInt readUInt()
    {
        need(4);
        const Byte* p = m_data.data() + m_position;
        m_position += 4;
        return UInt(p[0]) | UInt(p[1]) << 8 | UInt(p[2]) << 16 | UInt(p[3]) << 24;
    }
    Int readInt() { return static_cast<Int>(readUInt()); }
    Float readFloat() { return std::bit_cast<Float>(readUInt()); }
    // Reads a section code: "Invalid resource format" when it is another value.
    void expectCode()
    {
        if (readUInt() != sectionCode)
            throw "Invalid resource format";
    }
    // The next size bytes, borrowed from the source.
    std::span<const Byte> readBlock(std::uint64_t size)
    {
        need(size);
        std::span<const Byte> block = m_data.subspan(m_position, static_cast<std::size_t>(size));
        m_position += static_cast<std::size_t>(size);
        return block;
    }

    void need(std::uint64_t size) const
    {
        if (!fits(size))
            throw "Unexpected end of source";
    }

private:
    std::span<const Byte> m_data;
    std::size_t m_position = 0;
};

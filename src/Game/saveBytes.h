#pragma once
// The level save's little-endian fields, read with every length checked, and a file in memory that the level
// screen writes the whole save into (and reads a whole save from) before touching the disk or the level.
#include "engine/core/Guard.h"
#include "engine/files/iFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace SaveBytes
{

inline void readExactly(iFile* file, void* buffer, ULong length)
{
    if (file->read(buffer, length) != length)
        throw Engine::cTrace("Savegame ends early!");
}

inline UInt readUInt(iFile* file)
{
    Byte b[4] = {};
    readExactly(file, b, 4);
    return UInt(b[0]) | UInt(b[1]) << 8 | UInt(b[2]) << 16 | UInt(b[3]) << 24;
}

inline Float readFloat(iFile* file)
{
    const UInt bits = readUInt(file);
    Float value = 0;
    std::memcpy(&value, &bits, 4);
    return value;
}

inline void writeUInt(iFile* file, UInt value)
{
    const Byte b[4] = {Byte(value), Byte(value >> 8), Byte(value >> 16), Byte(value >> 24)};
    file->write(b, 4);
}

inline void writeFloat(iFile* file, Float value)
{
    UInt bits = 0;
    std::memcpy(&bits, &value, 4);
    writeUInt(file, bits);
}

// A byte buffer read and written like a file.
class cMemoryFile : public iFile
{
public:
    cMemoryFile() = default;
    explicit cMemoryFile(std::vector<Byte> bytes) : m_bytes(std::move(bytes)) {}

    ULong getSize() const override { return m_bytes.size(); }
    ULong seek(Long distance, eSeekFrom from) override
    {
        Long base = 0;
        if (from == SEEK_FROM_CURRENT)
            base = Long(m_at);
        else if (from == SEEK_FROM_END)
            base = Long(m_bytes.size());
        const Long target = base + distance;
        m_at = target < 0 ? 0 : std::min<ULong>(ULong(target), m_bytes.size());
        return m_at;
    }
    ULong read(void* buffer, ULong length) override
    {
        const ULong count = std::min<ULong>(length, m_bytes.size() - m_at);
        if (count > 0)
            std::memcpy(buffer, m_bytes.data() + m_at, count);
        m_at += count;
        return count;
    }
    ULong write(const void* data, ULong length) override
    {
        const auto* bytes = static_cast<const Byte*>(data);
        if (m_at + length > m_bytes.size())
            m_bytes.resize(m_at + length);
        std::memcpy(m_bytes.data() + m_at, bytes, length);
        m_at += length;
        return length;
    }
    void close() override {}

    const std::vector<Byte>& bytes() const { return m_bytes; }

private:
    std::vector<Byte> m_bytes;
    ULong m_at = 0;
};

} // namespace SaveBytes

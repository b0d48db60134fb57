#pragma once
// Reads and writes the fixed-size little-endian fields of the particle library's files straight through a
// CBaseFile (not owned): no buffer and no position of its own. A short read throws Engine::CException "Archive
// serialization error: Cannot read %d bytes, %d readed" (the count asked for and the count obtained), a short
// write "Archive serialization error: Cannot write %d bytes, %d writed".
#include "engine/particles/CBaseFile.h"
#include "engine/particles/CSharedString.h"

#include <cstdint>

namespace NovaParticles
{

class CArchive
{
public:
    explicit CArchive(CBaseFile* file) : m_file(file) {}

    CBaseFile* GetFile() const { return m_file; }

    void ReadBytes(void* buffer, int count);
    std::uint8_t ReadUInt8();
    std::uint16_t ReadUInt16();
    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    float ReadFloat();
    bool ReadBool32() { return ReadUInt32() != 0; }
    bool ReadBool8() { return ReadUInt8() != 0; }
    // A length of 1 byte (below 255), of 255 and 16 bits (below 0xFFFE), or of 255, 0xFFFE or 0xFFFF and 32 bits;
    // then the characters. A length beyond the bytes left throws the read error before anything is allocated.
    void ReadString(CSharedString& text);

    // What is left to read: the file's size (measured once) less its position.
    int GetBytesLeft();
    // Throws the read error, counting the bytes left as obtained, when fewer than count bytes are left. For
    // checking a count read from the file before anything is allocated for it.
    void RequireBytes(long long count);

    void WriteBytes(const void* buffer, int count);
    void WriteUInt8(std::uint8_t value);
    void WriteUInt16(std::uint16_t value);
    void WriteInt32(std::int32_t value);
    void WriteUInt32(std::uint32_t value);
    void WriteFloat(float value);
    void WriteBool32(bool value) { WriteUInt32(value ? 1u : 0u); }
    void WriteBool8(bool value) { WriteUInt8(value ? 1 : 0); }
    void WriteString(const CSharedString& text);

private:
    CBaseFile* m_file;
    int m_size = -1;
};

} // namespace NovaParticles

/*
 * Implements CArchive's little-endian fields by assembling and splitting bytes by hand, so the
 * file layout does not depend on the machine's byte order. Every read and write passes through
 * ReadBytes or WriteBytes, which throw on a short transfer and do nothing for counts of zero or
 * less. ReadString checks a length read from the file against GetBytesLeft before reserving space.
 * The size used for that check is measured once per archive and then cached.
 */
#include "engine/particles/CArchive.h"

#include "engine/particles/CException.h"

#include <climits>
#include <cstring>

namespace NovaParticles
{

void CArchive::ReadBytes(void* buffer, int count)
{
    // A count of zero or less reads nothing and throws nothing.
    if (count <= 0)
        return;
    const int read = m_file->Read(buffer, count);
    if (read != count)
        throw Engine::CException("Archive serialization error: Cannot read %d bytes, %d readed", count, read);
}

std::uint8_t CArchive::ReadUInt8()
{
    std::uint8_t byte = 0;
    ReadBytes(&byte, 1);
    return byte;
}

std::uint16_t CArchive::ReadUInt16()
{
    std::uint8_t bytes[2] = {};
    ReadBytes(bytes, 2);
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t CArchive::ReadUInt32()
{
    std::uint8_t bytes[4] = {};
    ReadBytes(bytes, 4);
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::int32_t CArchive::ReadInt32()
{
    // The 32 bits are reinterpreted as two's complement, so 0xFFFFFFFF reads as -1.
    return static_cast<std::int32_t>(ReadUInt32());
}

float CArchive::ReadFloat()
{
    const std::uint32_t bits = ReadUInt32();
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int CArchive::GetBytesLeft()
{
    // The size is measured only on the first call; later calls reuse it. The result is clamped to
    // the range 0 to INT_MAX, so a size of 100 at position 120 gives 0.
    if (m_size < 0)
        m_size = m_file->GetSize();
    const long long left = static_cast<long long>(m_size) - m_file->Tell();
    return left < 0 ? 0 : left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

void CArchive::RequireBytes(long long count)
{
    // The count is a long long, so a product such as a key count times 20 is compared without
    // first overflowing int.
    const int left = GetBytesLeft();
    if (count > left)
        throw Engine::CException("Archive serialization error: Cannot read %d bytes, %d readed",
                                 count > INT_MAX ? INT_MAX : static_cast<int>(count), left);
}

void CArchive::ReadString(CSharedString& text)
{
    // A first byte of 255 switches to a 16-bit length, so 255 followed by 0x0100 gives 256. A
    // 16-bit 0xFFFE or 0xFFFF switches again to a 32-bit length, and only that form can be
    // negative.
    long long length = ReadUInt8();
    if (length == 255)
    {
        length = ReadUInt16();
        if (length >= 0xFFFE)
            length = ReadInt32();
    }
    if (length == 0)
    {
        text = CSharedString();
        return;
    }
    if (length < 0)
        throw Engine::CException("Archive serialization error: Cannot read %d bytes, %d readed",
                                 static_cast<int>(length), 0);
    // The length is checked against the bytes left before Reserve, so a damaged length throws
    // instead of allocating.
    RequireBytes(length);
    text.Reserve(static_cast<int>(length));
    ReadBytes(text.GetBuffer(), static_cast<int>(length));
    text.SetLength(static_cast<int>(length));
}

void CArchive::WriteBytes(const void* buffer, int count)
{
    if (count <= 0)
        return;
    const int written = m_file->Write(buffer, count);
    if (written != count)
        throw Engine::CException("Archive serialization error: Cannot write %d bytes, %d writed", count, written);
}

void CArchive::WriteUInt8(std::uint8_t value)
{
    WriteBytes(&value, 1);
}

void CArchive::WriteUInt16(std::uint16_t value)
{
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    WriteBytes(bytes, 2);
}

void CArchive::WriteUInt32(std::uint32_t value)
{
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    WriteBytes(bytes, 4);
}

void CArchive::WriteInt32(std::int32_t value)
{
    WriteUInt32(static_cast<std::uint32_t>(value));
}

void CArchive::WriteFloat(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    WriteUInt32(bits);
}

void CArchive::WriteString(const CSharedString& text)
{
    const int length = text.GetLength();
    // A length of 300 is written as 255 followed by the 16-bit value 300. A length of 70000 is
    // written as 255, then 0xFFFF, then 70000 in 32 bits.
    if (length < 255)
        WriteUInt8(static_cast<std::uint8_t>(length));
    else if (length < 0xFFFE)
    {
        WriteUInt8(255);
        WriteUInt16(static_cast<std::uint16_t>(length));
    }
    else
    {
        WriteUInt8(255);
        WriteUInt16(0xFFFF);
        WriteInt32(length);
    }
    WriteBytes(text.GetText(), length);
}

} // namespace NovaParticles

/*
 * Implements the typed operators of iArch on top of transfer: each number is spread into its
 * little-endian bytes, passed through transfer and rebuilt, so one routine serves both writing and
 * reading. Signed and floating values travel as the unsigned integer of the same width through
 * bit_cast. A text sends a 32-bit count, and on reading that count is bounded by the bytes left
 * before the text is resized. Each operator runs inside Engine::guard under its own label. The
 * base transfer, seek and block slots do nothing, so a bare iArch leaves every value unchanged.
 */
#include "engine/net/iArch.h"

#include "engine/core/Guard.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{

// Streams an unsigned value of N bytes little-endian. The bytes start as the value's own, so a reading
// archive with fewer bytes left leaves the rest of the value as it was.
template <class T> void streamUnsigned(iArch& archive, T& value)
{
    // The value is split lowest byte first, so an unsigned short 0x1234 goes out as the bytes
    // 0x34, 0x12.
    Byte bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<Byte>(value >> (8 * i));
    archive.transfer(bytes, sizeof(T));
    // The value is rebuilt from whatever transfer left in the buffer: the read bytes in a reading
    // archive, the value's own bytes in a writing one.
    T result = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        result = static_cast<T>(result | (static_cast<T>(bytes[i]) << (8 * i)));
    value = result;
}

template <class T, class U> void streamAs(iArch& archive, T& value)
{
    // The bits cross unchanged, so a float 1.0f travels as 0x3F800000, that is the bytes 00 00 80
    // 3F.
    U bits = std::bit_cast<U>(value);
    streamUnsigned(archive, bits);
    value = std::bit_cast<T>(bits);
}

} // namespace

void iArch::transfer(void*, UInt) {}

void iArch::seek(Int) {}

void iArch::transferBlock(void*, UInt) {}

// Gives false when the archive reports no position (-1) and true once the position reaches the
// size, for example position 10 of size 10.
Bool iArch::atEnd() const
{
    return !(getPos() == -1 || getPos() < getSize());
}

// Converts a byte count into whole units. With a length of 100, a unit size of 2 and 7 bytes left,
// the result is min(100, 3) = 3. It gives 0 when the position is negative or nothing is left.
UInt iArch::readableUnits(UInt length, UInt unitSize) const
{
    Int left = getSize() - getPos();
    if (getPos() < 0 || left <= 0)
        return 0;
    return std::min(length, static_cast<UInt>(left) / unitSize);
}

iArch& iArch::operator<<(unsigned char& value)
{
    Engine::guard("iArch::<<unsigned char", [&] { transfer(&value, 1); });
    return *this;
}

iArch& iArch::operator<<(char& value)
{
    Engine::guard("iArch::<<char", [&] { transfer(&value, 1); });
    return *this;
}

iArch& iArch::operator<<(unsigned short& value)
{
    Engine::guard("iArch::<<unsigned short", [&] { streamUnsigned(*this, value); });
    return *this;
}

iArch& iArch::operator<<(short& value)
{
    Engine::guard("iArch::<<short", [&] { streamAs<short, std::uint16_t>(*this, value); });
    return *this;
}

iArch& iArch::operator<<(std::uint32_t& value)
{
    Engine::guard("iArch::<<uint32", [&] { streamUnsigned(*this, value); });
    return *this;
}

iArch& iArch::operator<<(Int& value)
{
    Engine::guard("iArch::<<Int", [&] { streamAs<Int, std::uint32_t>(*this, value); });
    return *this;
}

iArch& iArch::operator<<(float& value)
{
    Engine::guard("iArch::<<float", [&] { streamAs<float, std::uint32_t>(*this, value); });
    return *this;
}

iArch& iArch::operator<<(double& value)
{
    Engine::guard("iArch::<<double", [&] { streamAs<double, std::uint64_t>(*this, value); });
    return *this;
}

iArch& iArch::operator<<(std::uint64_t& value)
{
    Engine::guard("iArch::<<ULongLong", [&] { streamUnsigned(*this, value); });
    return *this;
}

iArch& iArch::operator<<(LongLong& value)
{
    Engine::guard("iArch::<<LongLong", [&] { streamAs<LongLong, std::uint64_t>(*this, value); });
    return *this;
}

iArch& iArch::operator<<(const char* value)
{
    Engine::guard("iArch::<<char*", [&] {
        // A null pointer is sent as an empty text, that is a count of 0 and no units.
        String text = value != nullptr ? String(value) : String();
        *this << text;
    });
    return *this;
}

iArch& iArch::operator<<(const char16_t* value)
{
    Engine::guard("iArch::<<wchar_t*", [&] {
        WString text = value != nullptr ? WString(value) : WString();
        *this << text;
    });
    return *this;
}

iArch& iArch::operator<<(String& value)
{
    Engine::guard("iArch::<<string", [&] {
        std::uint32_t length = static_cast<std::uint32_t>(value.size());
        streamUnsigned(*this, length);
        // A reading archive replaced the length: take no more than is there.
        if (length != value.size())
            value.resize(readableUnits(length, 1));
        // An empty text makes no transfer call at all, so only its count is streamed.
        if (!value.empty())
            transfer(value.data(), static_cast<UInt>(value.size()));
    });
    return *this;
}

iArch& iArch::operator<<(WString& value)
{
    Engine::guard("iArch::<<WString", [&] {
        std::uint32_t length = static_cast<std::uint32_t>(value.size());
        streamUnsigned(*this, length);
        if (length != value.size())
            value.resize(readableUnits(length, 2));
        // Each unit is streamed as its own 16-bit little-endian value, which is why readableUnits
        // counts 2 bytes per unit.
        for (char16_t& unit : value)
        {
            std::uint16_t bits = unit;
            streamUnsigned(*this, bits);
            unit = bits;
        }
    });
    return *this;
}

iArch& iArch::operator<<(Vector2& value)
{
    Engine::guard("iArch::<<Vector2", [&] {
        // The x component is streamed before y, each as the 32-bit bits of a float.
        streamAs<float, std::uint32_t>(*this, value.x);
        streamAs<float, std::uint32_t>(*this, value.y);
    });
    return *this;
}

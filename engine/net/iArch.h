#pragma once
// A byte archive: requests are written into one, answers are read out of one. The typed operators stream a
// value through transfer, so the same line writes into a writing archive and reads from a reading one.
// Numbers are little-endian in their own width; texts are a 32-bit unit count followed by the units.
#include "engine/core/Types.h"

class iArch
{
public:
    virtual ~iArch() = default;

    // Writes the bytes in a writing archive, reads them in a reading one.
    virtual void transfer(void* data, UInt count);
    // The current position and the size, or -1 where the archive has none.
    virtual Int getPos() const { return -1; }
    virtual Int getSize() const { return -1; }
    virtual Bool atEnd() const;
    virtual void seek(Int position);
    // Slots every archive leaves empty: a second transfer of the same shape and two hooks without arguments.
    virtual void transferBlock(void* data, UInt count);
    virtual void beginBlock() {}
    virtual void endBlock() {}
    // True when the mode word carries the bit of value 4.
    virtual Bool isModeFlagSet() const { return (m_mode & modeFlag) != 0; }

    static constexpr UInt modeFlag = 4;
    UInt getMode() const { return m_mode; }
    void setMode(UInt mode) { m_mode = mode; }

    iArch& operator<<(unsigned char& value);
    iArch& operator<<(char& value);
    iArch& operator<<(unsigned short& value);
    iArch& operator<<(short& value);
    iArch& operator<<(std::uint32_t& value);
    iArch& operator<<(Int& value);
    iArch& operator<<(float& value);
    iArch& operator<<(double& value);
    iArch& operator<<(std::uint64_t& value);
    iArch& operator<<(LongLong& value);
    // Writing only: a terminated text, sent as its length and units.
    iArch& operator<<(const char* value);
    iArch& operator<<(const char16_t* value);
    iArch& operator<<(String& value);
    iArch& operator<<(WString& value);
    iArch& operator<<(Vector2& value);

private:
    UInt m_mode = 0;
    // A text length read from outside may not exceed what is left to read.
    UInt readableUnits(UInt length, UInt unitSize) const;
};

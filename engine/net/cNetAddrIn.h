#pragma once
// An IPv4 endpoint built from a dotted address and a port, kept as the 16-byte socket address record:
// family 2 (little-endian), port and address in network byte order, 8 zero bytes.
#include "engine/net/cNetAddr.h"
#include "platform/iNetwork.h"

#include <array>

class cNetAddrIn : public cNetAddr
{
public:
    // Throws "0 == EDefaultAddress for cNetAddrIn" unless the host is a dotted IPv4 address.
    cNetAddrIn(const String& host, UInt16 port);

    void reset() override { m_length = recordSize; }

    // True for a non-empty text of digits and dots that reads as an IPv4 address.
    static Bool isValidHost(const String& host);

    static constexpr Int recordSize = 16;
    static constexpr UInt16 familyInet = 2;

    Int getLength() const { return m_length; }
    const std::array<Byte, recordSize>& getRecord() const { return m_record; }
    UInt16 getFamily() const { return static_cast<UInt16>(m_record[0] | (m_record[1] << 8)); }
    // The port in host order.
    UInt16 getPort() const { return static_cast<UInt16>((m_record[2] << 8) | m_record[3]); }
    Platform::IPv4Address getIPv4() const { return {m_record[4], m_record[5], m_record[6], m_record[7]}; }

private:
    Int m_length = recordSize;
    std::array<Byte, recordSize> m_record{};
};

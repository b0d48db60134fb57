/*
 * Checks a dotted IPv4 text and packs it with a port into the 16-byte socket address record.
 * isValidHost rejects any character other than digits and dots before asking the platform parser,
 * so host names are never looked up.
 */
#include "engine/net/cNetAddrIn.h"

#include "engine/core/Guard.h"
#include "platform/Platform.h"

Bool cNetAddrIn::isValidHost(const String& host)
{
    Platform::IPv4Address address{};
    return !host.empty() && host.find_first_not_of("0123456789.") == String::npos &&
           Platform::network().parseIPv4(host, address);
}

cNetAddrIn::cNetAddrIn(const String& host, UInt16 port)
{
    Engine::guard("cNetAddrIn::cNetAddrIn(const String &host, UInt16 port)", [&] {
        Platform::IPv4Address address{};
        if (!isValidHost(host) || !Platform::network().parseIPv4(host, address))
            throw "0 == EDefaultAddress for cNetAddrIn";
        // The family is stored low byte first and the port high byte first; port 8080 (0x1F90)
        // becomes the bytes 0x1F then 0x90.
        m_record[0] = static_cast<Byte>(familyInet & 0xFF);
        m_record[1] = static_cast<Byte>(familyInet >> 8);
        m_record[2] = static_cast<Byte>(port >> 8);
        m_record[3] = static_cast<Byte>(port & 0xFF);
        for (size_t i = 0; i < address.size(); ++i)
            m_record[4 + i] = address[i];
    });
}

/*
 * Checks that cNetAddrIn turns dotted IPv4 text and a port into a 16-byte socket record, and that
 * any other host text makes the constructor throw an Engine::cTrace.
 */
#include "engine/net/cNetAddrIn.h"

#include "engine/core/cString.h"

#include <gtest/gtest.h>

TEST(NetAddrIn, DottedAddressBecomesTheSocketRecord)
{
    cNetAddrIn address("192.168.1.20", 80);
    EXPECT_EQ(address.getLength(), 16);
    EXPECT_EQ(address.getFamily(), 2);
    const auto& record = address.getRecord();
    const Byte expected[16] = {2, 0, 0x00, 0x50, 192, 168, 1, 20, 0, 0, 0, 0, 0, 0, 0, 0};
    // All 16 bytes are compared one by one, and the index is streamed so a mismatch names its
    // byte.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(record[i], expected[i]) << i;
    EXPECT_EQ(address.getPort(), 80);
    // The classic short forms are read as the system reads them.
    EXPECT_EQ(cNetAddrIn("127.1", 1).getIPv4(), (Platform::IPv4Address{127, 0, 0, 1}));
}

TEST(NetAddrIn, AnythingButADottedAddressIsRefused)
{
    // Each host must both throw from the constructor and be rejected by isValidHost, so the two
    // checks stay in step.
    for (const char* host : {"", "localhost", "10.0.0.1a", "1.2.3.4.5", "256.1.1.1", " 1.2.3.4", "255.255.255.255"})
    {
        try
        {
            cNetAddrIn address(host, 80);
            ADD_FAILURE() << host;
        }
        catch (const Engine::cTrace& trace)
        {
            // Only the trace text's first line is compared.
            String text = trace;
            EXPECT_EQ(text.substr(0, text.find('\n')), "0 == EDefaultAddress for cNetAddrIn") << host;
        }
        EXPECT_FALSE(cNetAddrIn::isValidHost(host)) << host;
    }
}

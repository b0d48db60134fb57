#include "platform/posix/cPosixNetwork.h"

#include <gtest/gtest.h>

using Platform::posix::cPosixNetwork;

TEST(PosixNetwork, TheProxySettingGivesHostAndPortWithoutCredentials)
{
    struct Case
    {
        const char* setting;
        bool read;
        const char* host;
        UInt16 port;
    };
    const Case cases[] = {
        {"http://10.0.0.5:3128/", true, "10.0.0.5", 3128},
        {"10.0.0.5:8080", true, "10.0.0.5", 8080},
        {"http://user:secret@proxy.example:3128", true, "proxy.example", 3128},
        {"http://proxy.example", true, "proxy.example", 80},
        {"http://[::1]:9000/", true, "::1", 9000},
        {"http://:3128", false, "", 0},
        {"http://proxy.example:0", false, "", 0},
        {"http://proxy.example:70000", false, "", 0},
        {"http://proxy.example:80x", false, "", 0},
        {"http://[::1", false, "", 0},
    };
    for (const Case& c : cases)
    {
        String host = "unchanged";
        UInt16 port = 1;
        EXPECT_EQ(cPosixNetwork::parseProxy(c.setting, host, port), c.read) << c.setting;
        if (c.read)
        {
            EXPECT_EQ(host, c.host) << c.setting;
            EXPECT_EQ(port, c.port) << c.setting;
        }
        else
            EXPECT_EQ(host, "unchanged") << c.setting;
    }
}

TEST(PosixNetwork, TheNetworkStateCanBeForcedAndReleased)
{
    cPosixNetwork network;
    Bool machine = network.isNetworkAlive();
    network.overrideNetworkAlive(true);
    EXPECT_TRUE(network.isNetworkAlive());
    network.overrideNetworkAlive(false);
    EXPECT_FALSE(network.isNetworkAlive());
    network.overrideNetworkAlive(std::nullopt);
    EXPECT_EQ(network.isNetworkAlive(), machine);
}

TEST(PosixNetwork, PollsOfNoSocketFailCleanly)
{
    cPosixNetwork network;
    Platform::eNetError error = Platform::eNetError::None;
    EXPECT_FALSE(network.isReadable(Platform::noSocket, error));
    EXPECT_EQ(error, Platform::eNetError::NotSocket);
    EXPECT_FALSE(network.isWritable(Platform::noSocket, error));
    EXPECT_EQ(error, Platform::eNetError::NotSocket);
    char byte = 0;
    EXPECT_EQ(network.send(Platform::noSocket, &byte, 1, error), -1);
    EXPECT_EQ(network.receive(Platform::noSocket, &byte, 1, error), -1);
}

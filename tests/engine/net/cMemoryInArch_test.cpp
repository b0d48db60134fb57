#include "engine/net/cMemoryInArch.h"

#include "engine/net/cMemoryOutArch.h"
#include "engine/net/cNetAddrIn.h"
#include "tests/engine/net/LoopbackPeers.h"

#include <gtest/gtest.h>

namespace
{

using loopback::packet;

class Receiving : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(client.create());
        client.setNonBlocking(true);
        client.connect(cNetAddrIn("127.0.0.1", peer.port));
        ASSERT_TRUE(peer.accept());
        ASSERT_TRUE(loopback::waitFor([&] { return client.isWritable(); }));
        in.socket() = client;
    }
    void TearDown() override { client.close(); }

    // Steps like the frame does: one receive while the socket is readable, until a result other than 0.
    Int receive()
    {
        Int result = 0;
        loopback::waitFor([&] {
            if (in.socket().isReadable())
                result = in.receiveStep();
            return result != 0;
        });
        return result;
    }
    String held() { return String(reinterpret_cast<const char*>(in.data()), static_cast<size_t>(in.getSize())); }

    loopback::cPeer peer;
    cTcpSocket client;
    cMemoryInArch in;
};

} // namespace

TEST_F(Receiving, APacketArrivingAPieceAtATimeIsFramedWhole)
{
    // The length's two bytes come one frame apart, then the payload in two pieces.
    String framed = packet(String(300, 'p') + "end");
    peer.send(framed.substr(0, 1));
    ASSERT_TRUE(loopback::waitFor([&] { return in.socket().isReadable(); }));
    EXPECT_EQ(in.receiveStep(), 0);
    EXPECT_TRUE(in.isReceiving());
    peer.send(framed.substr(1, 100));
    peer.send(framed.substr(101));
    ASSERT_EQ(receive(), 1);
    EXPECT_EQ(in.getState(), cMemoryInArch::Held);
    EXPECT_EQ(held(), String(300, 'p') + "end");

    // A zero length is skipped; the next two bytes are the real length.
    in.reset();
    peer.send(String("\0\0", 2) + packet("xy"));
    ASSERT_EQ(receive(), 1);
    EXPECT_EQ(held(), "xy");
}

TEST_F(Receiving, ThePeerClosingGivesAnEmptyPacket)
{
    struct Case
    {
        const char* name;
        String sent;
    };
    // A packet cut short by the close is not handed on as if whole.
    const Case cases[] = {{"nothing", ""}, {"half a length", "\x05"}, {"half a payload", String("\x05\0ab", 4)}};
    for (const Case& c : cases)
    {
        loopback::cPeer other;
        cTcpSocket socket;
        socket.create();
        socket.setNonBlocking(true);
        socket.connect(cNetAddrIn("127.0.0.1", other.port));
        ASSERT_TRUE(other.accept());
        cMemoryInArch archive;
        archive.socket() = socket;
        if (!c.sent.empty())
            other.send(c.sent);
        other.close();
        Int result = 0;
        loopback::waitFor([&] {
            if (archive.socket().isReadable())
                result = archive.receiveStep();
            return result != 0;
        });
        EXPECT_EQ(result, 1) << c.name;
        EXPECT_EQ(archive.getSize(), 0) << c.name;
        EXPECT_EQ(archive.getState(), cMemoryInArch::Held) << c.name;
        socket.close();
    }
}

TEST_F(Receiving, AResetPeerEndsTheStepAndLaterSendsFailWithoutASignal)
{
    // Bytes the peer never read make its close a reset.
    cMemoryOutArch out;
    out.socket() = client;
    String request = packet("unread");
    out.transfer(request.data(), static_cast<UInt>(request.size()));
    ASSERT_EQ(out.sendAll(), 1);
    ASSERT_TRUE(peer.waitReadable());
    peer.close();
    Int result = receive();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(in.socket().getLastError(), static_cast<Int>(Platform::eNetError::ConnectionReset));

    // Writing to the dead connection is an error, not the end of the process.
    out.restartSending();
    Int sent = 1;
    ASSERT_TRUE(loopback::waitFor([&] {
        sent = out.sendAll();
        out.restartSending();
        return sent == -1;
    }));
}

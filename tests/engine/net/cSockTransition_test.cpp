/*
 * Drives a cSockTransition against a loopback cPeer that plays the server, calling process()
 * inside wait loops and checking what reaches the handlers. The handlers are plain functions that
 * cannot carry fixture state, so they append to file-level vectors that SetUp clears before each
 * test. Requests are framed by loopback::packet and the peer reads two length bytes plus the
 * payload. After the first exchange, a payload whose first byte is zero answers the waiting
 * request and any other first byte goes to the message handler as its type. Tests that need a
 * fresh server point setServer at a new cPeer and reset the transition with stop and setActive.
 */
#include "engine/net/cSockTransition.h"

#include "engine/core/cEngine.h"
#include "engine/core/cLogic.h"
#include "tests/engine/net/LoopbackPeers.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using loopback::packet;

// One answer callback as seen by the test: the request's argument, the status passed in, whether
// an archive came with it, and the bytes left unread in that archive.
struct sAnswer
{
    Int argument;
    Int status;
    bool archive;
    String rest;
};

// Shared with the plain-function handlers below; SetUp clears all four, so counts and indexes in
// each test start from zero.
std::vector<sAnswer> answers;
std::vector<std::pair<Byte, String>> messages;
std::vector<String> failed;
std::vector<Bool> dropped;

// Drains the archive from its current position one byte at a time, so only what the transition
// left unread is collected; a null archive gives an empty string.
String restOf(iArch* archive)
{
    String rest;
    while (archive != nullptr && !archive->atEnd())
    {
        unsigned char byte = 0;
        *archive << byte;
        rest.push_back(static_cast<char>(byte));
    }
    return rest;
}

void onAnswer(void*, Int argument, iArch* answer, Int status)
{
    // answer can be null, as for the probe's answer or a failed request, and restOf copes with
    // that.
    answers.push_back({argument, status, answer != nullptr, restOf(answer)});
}

void onFailed(sSockRequest request)
{
    // Only the name is kept; the hand-back test tells by it which request came back.
    failed.push_back(request.name);
}

void onDropped(Bool down)
{
    dropped.push_back(down);
}

void onMessage(Byte type, iArch* message)
{
    // type is the payload's first byte, already taken off the archive: "\x03news" arrives here as
    // 3 and "news".
    messages.emplace_back(type, restOf(message));
}

class SockTransitionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        answers.clear();
        messages.clear();
        failed.clear();
        dropped.clear();
        transition = new cSockTransition();
        // Every test starts pointed at the fixture's peer, on the port that peer listens on.
        transition->setServer("127.0.0.1", peer.port);
        transition->setHandlers(&onFailed, &onDropped, &onMessage);
        transition->setPeriod(5);
        // Without setActive(true), process does not connect, as the last test shows.
        transition->setActive(true);
    }
    void TearDown() override { delete transition; }

    // The payload is framed here, so request.request holds exactly the bytes the peer should read;
    // every answer goes to onAnswer.
    static sSockRequest request(const String& payload, Int argument, const String& name = "")
    {
        sSockRequest request;
        String framed = packet(payload);
        request.request.transfer(framed.data(), static_cast<UInt>(framed.size()));
        request.answerHandler = &onAnswer;
        request.argument = argument;
        request.name = name;
        return request;
    }
    template <class F> bool stepUntil(F&& condition)
    {
        // Each wait round calls process once before testing the condition, so the transition keeps
        // moving while the test waits.
        return loopback::waitFor([&] {
            transition->process();
            return condition();
        });
    }
    // Steps the frames until the peer holds the whole request packet, and returns its payload.
    String serverReads(size_t payloadSize)
    {
        stepUntil([&] { return peer.readable(); });
        // A short read means not even the length arrived and gives an empty string; otherwise the
        // two length bytes are cut off.
        String framed = peer.read(payloadSize + 2);
        return framed.size() < 2 ? String() : framed.substr(2);
    }
    // The first exchange: the probe is answered with one byte.
    void firstExchange()
    {
        transition->addRequest(request("probe", 0));
        transition->process();
        ASSERT_TRUE(peer.accept());
        ASSERT_EQ(serverReads(5), "probe");
        // A one-byte payload answers the probe, so the requests that follow are treated as later
        // exchanges.
        peer.send(packet("\x01"));
        ASSERT_TRUE(stepUntil([] { return !answers.empty(); }));
        // Cleared so the calling test sees only its own answers.
        answers.clear();
    }

    // Supplies the clock whose wall time the time-out tests move by hand.
    cTestWorld world;
    loopback::cPeer peer;
    cSockTransition* transition = nullptr;
};

} // namespace

TEST_F(SockTransitionTest, RequestsAreAnsweredInTurnAfterTheFirstExchange)
{
    // A new transition starts out probing.
    EXPECT_TRUE(transition->isProbe());
    transition->addRequest(request("probe", 7));
    // The first process opens the connection, so the peer can accept only after it.
    transition->process();
    ASSERT_TRUE(peer.accept());
    EXPECT_EQ(serverReads(5), "probe");
    peer.send(packet("\x01"));
    ASSERT_TRUE(stepUntil([] { return !answers.empty(); }));
    // The first exchange tells only that the server answered; a one-byte answer ends the probe.
    EXPECT_EQ(answers[0].argument, 7);
    EXPECT_EQ(answers[0].status, 1);
    // The probe's answer comes with no archive at all.
    EXPECT_FALSE(answers[0].archive);
    EXPECT_TRUE(transition->isTested());
    EXPECT_FALSE(transition->isProbe());

    transition->addRequest(request("one", 1));
    transition->addRequest(request("two", 2));
    // Queuing does not send; serverReads steps process until "one" is on the wire.
    EXPECT_EQ(serverReads(3), "one");
    // Strictly one at a time: the second waits for the first answer.
    transition->process();
    // "two" is still queued although process ran again.
    EXPECT_FALSE(peer.readable());
    // Type byte 0 marks the answer and is taken off before the handler, so rest is "first".
    peer.send(packet(String("\0first", 6)));
    EXPECT_EQ(serverReads(3), "two");
    peer.send(packet(String("\0second", 7)));
    ASSERT_TRUE(stepUntil([] { return answers.size() == 3; }));
    EXPECT_EQ(answers[1].status, 1);
    EXPECT_EQ(answers[1].rest, "first");
    EXPECT_EQ(answers[2].argument, 2);
    EXPECT_EQ(answers[2].rest, "second");
    EXPECT_EQ(transition->getQueueSize(), 0u);
    // One response-time sample per completed exchange, the probe included, gives three.
    EXPECT_EQ(transition->getSampleCount(), 3);
    EXPECT_TRUE(transition->isConnected());
}

TEST_F(SockTransitionTest, ServerMessagesGoToTheirHandlerWhileTheRequestWaits)
{
    firstExchange();
    transition->addRequest(request("ask", 1));
    EXPECT_EQ(serverReads(3), "ask");
    // Type 3 is not an answer: it goes to onMessage while "ask" keeps waiting at the queue head.
    peer.send(packet("\x03news"));
    ASSERT_TRUE(stepUntil([] { return !messages.empty(); }));
    EXPECT_EQ(messages[0], (std::pair<Byte, String>(3, "news")));
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(transition->getQueueSize(), 1u);
    peer.send(packet(String("\0reply", 6)));
    ASSERT_TRUE(stepUntil([] { return !answers.empty(); }));
    EXPECT_EQ(answers[0].rest, "reply");

    // Between requests the connection listens: a packet split over frames still arrives whole.
    String framed = packet("\x09idle");
    // Split as 1, 3 and the rest: the first frame gets only half of the length.
    peer.send(framed.substr(0, 1));
    transition->process();
    peer.send(framed.substr(1, 3));
    transition->process();
    peer.send(framed.substr(4));
    ASSERT_TRUE(stepUntil([] { return messages.size() == 2; }));
    EXPECT_EQ(messages[1], (std::pair<Byte, String>(9, "idle")));
    // Once the whole packet is handed on, the transition stops listening.
    EXPECT_FALSE(transition->isListening());

    // An unsolicited packet of type 0 answers nothing: a request queued meanwhile is still sent.
    String stray = packet(String("\0stray", 6));
    peer.send(stray.substr(0, 3));
    // With part of the packet in and no request waiting, the transition reports listening.
    ASSERT_TRUE(stepUntil([&] { return transition->isListening(); }));
    transition->addRequest(request("queued", 2));
    peer.send(stray.substr(3));
    // The type-0 remainder arrives between these steps, yet "queued" is sent and no answer is
    // recorded for it.
    EXPECT_EQ(serverReads(6), "queued");
    EXPECT_EQ(answers.size(), 1u);
    peer.send(packet(String("\0done", 5)));
    ASSERT_TRUE(stepUntil([] { return answers.size() == 2; }));
    EXPECT_EQ(answers[1].rest, "done");

    // The server closing the idle connection is its order to close.
    peer.close();
    // The close ends the connection with no answer or drop callback.
    ASSERT_TRUE(stepUntil([&] { return !transition->isConnected(); }));
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(SockTransitionTest, AnAnswerLateBy15SecondsFailsTheRequestAndClosesTheConnection)
{
    struct Case
    {
        const char* name;
        bool tested;
    };
    for (const Case& c : {Case{"first exchange", false}, Case{"later exchange", true}})
    {
        SCOPED_TRACE(c.name);
        answers.clear();
        loopback::cPeer server;
        // A new server each round, because the time-out closes the connection.
        transition->setServer("127.0.0.1", server.port);
        transition->setTested(c.tested);
        transition->addRequest(request("slow", 4));
        transition->process();
        ASSERT_TRUE(server.accept());
        ASSERT_TRUE(stepUntil([&] { return server.readable(); }));
        EXPECT_EQ(server.read(6), packet("slow"));
        // 14 seconds is not yet late: two more steps call no handler.
        world.clock().wall += 14;
        transition->process();
        transition->process();
        EXPECT_TRUE(answers.empty());
        // 15 seconds in total fails the request with -1 and closes the connection, in both the
        // probing and the tested state.
        world.clock().wall += 1;
        transition->process();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].status, -1);
        EXPECT_EQ(answers[0].argument, 4);
        EXPECT_FALSE(transition->isConnected());
        EXPECT_EQ(transition->getQueueSize(), 0u);
        EXPECT_TRUE(server.sawEnd());
        // The transition counts as tested afterwards even when the failed exchange was the first.
        EXPECT_TRUE(transition->isTested());
    }
}

TEST_F(SockTransitionTest, FailuresAreReportedAsFailures)
{
    // A server that is not there: the first exchange fails at once, with -1.
    {
        loopback::cPeer gone;
        UInt16 port = gone.port;
        // The port was just listening and now is not, so the connection is refused.
        gone.stopListening();
        transition->setServer("127.0.0.1", port);
        transition->addRequest(request("hello", 1));
        ASSERT_TRUE(stepUntil([] { return !answers.empty(); }));
        // Refused at once: status -1 and nothing left queued.
        EXPECT_EQ(answers[0].status, -1);
        EXPECT_EQ(transition->getQueueSize(), 0u);
    }

    // A server that closes before answering the first exchange.
    answers.clear();
    // The first part may have changed the flag, so the second part starts again as an untested
    // connection.
    transition->setTested(false);
    transition->setServer("127.0.0.1", peer.port);
    transition->addRequest(request("hello", 2));
    transition->process();
    ASSERT_TRUE(peer.accept());
    EXPECT_EQ(serverReads(5), "hello");
    peer.close();
    ASSERT_TRUE(stepUntil([] { return !answers.empty(); }));
    EXPECT_EQ(answers[0].status, -1);
    EXPECT_FALSE(answers[0].archive);
    // The failed first exchange leaves the transition probing, so the next request probes again.
    EXPECT_TRUE(transition->isProbe());
}

TEST_F(SockTransitionTest, AnEmptyAnswerFailsTheRequestOnceAndHandsTheQueueBackWhenAsked)
{
    for (bool handBack : {true, false})
    {
        SCOPED_TRACE(handBack ? "handed back" : "kept");
        answers.clear();
        failed.clear();
        loopback::cPeer server;
        transition->setServer("127.0.0.1", server.port);
        transition->setTested(true);
        sSockRequest first = request("a", 1, "first");
        // reportOnFailure decides whether the failed request is passed to onFailed, which also
        // empties the queue.
        first.reportOnFailure = handBack;
        transition->addRequest(first);
        transition->addRequest(request("b", 2, "second"));
        transition->process();
        ASSERT_TRUE(server.accept());
        ASSERT_TRUE(stepUntil([&] { return server.readable(); }));
        EXPECT_EQ(server.read(3), packet("a"));
        // Closing without sending anything is an empty answer.
        server.close();
        ASSERT_TRUE(stepUntil([] { return !answers.empty(); }));
        EXPECT_EQ(answers[0].status, -1);
        EXPECT_EQ(answers[0].argument, 1);
        if (handBack)
        {
            EXPECT_EQ(failed, std::vector<String>{"first"});
            // Handing the request back empties the queue, "second" included.
            EXPECT_EQ(transition->getQueueSize(), 0u);
        }
        else
        {
            // The next request goes on over a new connection.
            EXPECT_TRUE(failed.empty());
            transition->process();
            ASSERT_TRUE(server.accept());
            ASSERT_TRUE(stepUntil([&] { return server.readable(); }));
            EXPECT_EQ(server.read(3), packet("b"));
            server.send(packet(String("\0B", 2)));
            ASSERT_TRUE(stepUntil([] { return answers.size() == 2; }));
            EXPECT_EQ(answers[1].argument, 2);
        }
        // The failed request is reported once only, also after its time-out would have passed.
        world.clock().wall += 30;
        transition->process();
        transition->process();
        EXPECT_EQ(std::count_if(answers.begin(), answers.end(), [](const sAnswer& a) { return a.argument == 1; }), 1);
        // stop followed by setActive resets the transition for the next round.
        transition->stop();
        transition->setActive(true);
    }
}

TEST_F(SockTransitionTest, AResetConnectionDropsTheQueueAndTellsTheOwner)
{
    firstExchange();
    transition->addRequest(request("abcdef", 1));
    transition->addRequest(request("later", 2));
    stepUntil([&] { return peer.readable(); });
    // The peer closes with the request unread: the connection is reset.
    ASSERT_TRUE(peer.waitReadable());
    peer.close();
    ASSERT_TRUE(stepUntil([] { return !dropped.empty(); }));
    // A reset calls onDropped once with true and calls no answer handler for either queued
    // request.
    EXPECT_EQ(dropped, std::vector<Bool>{true});
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(transition->getQueueSize(), 0u);
    EXPECT_FALSE(transition->isConnected());
}

TEST_F(SockTransitionTest, TheTunnelOpensOnlyOnAProxysSuccessLine)
{
    struct Case
    {
        const char* reply;
        bool accepted;
    };
    // Only a status line starting with an HTTP version and 200 opens the tunnel; a 200 in a later
    // header or after another protocol name does not.
    const Case cases[] = {
        {"HTTP/1.1 200 Connection established\r\nVia: test\r\n\r\n", true},
        {"HTTP/1.0 200\r\n\r\n", true},
        {"HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", false},
        {"HTTP/1.1 403 Forbidden\r\nX-Note: 200 OK\r\n\r\n", false},
        {"SSH-2.0 200 \r\n\r\n", false},
    };
    transition->setTested(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reply);
        answers.clear();
        loopback::cPeer proxy;
        // setProxy accepts a dotted address; a host name is refused at the end.
        ASSERT_TRUE(transition->setProxy("127.0.0.1", proxy.port));
        transition->setServer("10.20.30.40", 4000);
        sSockRequest tunneled = request("secret", 1);
        // Only requests with useProxy go through the proxy.
        tunneled.useProxy = true;
        transition->addRequest(tunneled);
        transition->process();
        ASSERT_TRUE(proxy.accept());
        // The proxy first gets a CONNECT line naming the server's address and port, before any
        // request bytes.
        const String line = "CONNECT 10.20.30.40:4000 HTTP/1.0\r\n\r\n";
        ASSERT_TRUE(stepUntil([&] { return proxy.readable(); }));
        EXPECT_EQ(proxy.read(line.size()), line);
        proxy.send(c.reply);
        if (c.accepted)
        {
            // The framed request reaches the proxy only after the success line.
            ASSERT_TRUE(stepUntil([&] { return proxy.readable(); }));
            EXPECT_EQ(proxy.read(8), packet("secret"));
            proxy.send(packet(String("\0ok", 3)));
            ASSERT_TRUE(stepUntil([] { return !answers.empty(); }));
            EXPECT_EQ(answers[0].status, 1);
            EXPECT_EQ(answers[0].rest, "ok");
            transition->stop();
            transition->setActive(true);
        }
        else
        {
            // The request never reaches a proxy that did not accept the tunnel.
            ASSERT_TRUE(stepUntil([] { return !answers.empty(); }));
            EXPECT_EQ(answers[0].status, -1);
            // On refusal the proxy sees the connection end and the request fails with -1.
            EXPECT_TRUE(proxy.sawEnd());
        }
    }
    EXPECT_FALSE(transition->setProxy("proxy.example", 3128));
}

TEST_F(SockTransitionTest, ResponseTimesAverageEveryPeriodAndAfterTenSamples)
{
    // The first ten samples are only kept.
    for (int i = 1; i <= 10; ++i)
        transition->addResponceTime(static_cast<Float>(i));
    EXPECT_EQ(transition->getSampleCount(), 10);
    // The eleventh sample makes the average and is not kept.
    transition->addResponceTime(100);
    EXPECT_FLOAT_EQ(transition->getAverageResponceTime(), 5.5f);
    EXPECT_EQ(transition->getSampleCount(), 0);

    // Without samples the average stays.
    transition->resolveAverageResponceTime();
    EXPECT_FLOAT_EQ(transition->getAverageResponceTime(), 5.5f);
    transition->addResponceTime(2);
    // A single sample of 2 resolves to 2.0.
    transition->resolveAverageResponceTime();
    EXPECT_FLOAT_EQ(transition->getAverageResponceTime(), 2.0f);
}

TEST_F(SockTransitionTest, TheFrameStepsTheConnectionFirstAndStopEndsIt)
{
    // While inactive, process neither connects nor sends the queued request.
    transition->setActive(false);
    transition->addRequest(request("x", 1));
    transition->process();
    EXPECT_FALSE(transition->isConnected());

    sContext context;
    // Once an engine exists, cLogic's process steps the transition, which connects.
    cEngine engine(context);
    transition->setActive(true);
    cLogic::getInstance()->process();
    EXPECT_TRUE(transition->isConnected());
    ASSERT_TRUE(peer.accept());

    // stop drops the queued request without calling its answer handler and closes the connection
    // the peer accepted.
    transition->stop();
    EXPECT_FALSE(transition->isActive());
    EXPECT_FALSE(transition->isConnected());
    EXPECT_EQ(transition->getQueueSize(), 0u);
    EXPECT_TRUE(peer.sawEnd());
    EXPECT_TRUE(answers.empty());
}

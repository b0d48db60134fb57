/*
 * Drives cHttpTransport against the loopback HTTP server and checks what reaches the completion
 * callback. Each test starts requests with get or post, then pump calls update repeatedly until
 * onDone has appended enough records to the shared completions vector, or the patience runs out.
 * SetUp clears that vector and forces the network to count as alive, and TearDown removes the
 * override, so each test starts from the same state. Failed transfers are checked as completions
 * with an empty byte string, not as a missing callback.
 */
#include "engine/net/cHttpTransport.h"

#include "tests/engine/net/LoopbackPeers.h"

#include <gtest/gtest.h>

namespace
{

using loopback::cHttpServer;

// One onDone call, copied out of the callback's arguments so tests compare plain values
// afterwards.
struct sCompletion
{
    Int id;
    String bytes;
    void* userData;
};

// Shared by every test in the file; cleared in SetUp and again before each case that reuses it
// within a test.
std::vector<sCompletion> completions;

void onDone(sHttpRequest* request, std::vector<Byte>* bytes, void* userData)
{
    // The bytes are turned into a String, so an empty result compares equal to "".
    completions.push_back({request->id, String(bytes->begin(), bytes->end()), userData});
}

class HttpTransportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        completions.clear();
        // Loopback is all a test machine may have: the network counts as up unless a test says otherwise.
        Platform::network().overrideNetworkAlive(true);
    }
    void TearDown() override { Platform::network().overrideNetworkAlive(std::nullopt); }

    // Steps the transport as the frame would until the count of completions is reached.
    static bool pump(cHttpTransport& transport, size_t count)
    {
        // Returns false if the count is not reached within loopback::patience, so ASSERT_TRUE
        // fails instead of the test hanging.
        return loopback::waitFor([&] {
            transport.update();
            return completions.size() >= count;
        });
    }
};

} // namespace

TEST_F(HttpTransportTest, AGetCompletesOnceWithTheBody)
{
    cHttpServer server([](const String&) { return cHttpServer::response("200 OK", "hello"); });
    cHttpTransport transport;
    int tag = 0;
    ASSERT_TRUE(transport.get(server.url("/five").c_str(), 42, &onDone, &tag));
    EXPECT_EQ(transport.getPendingCount(), 1u);
    ASSERT_TRUE(pump(transport, 1));
    EXPECT_EQ(completions[0].id, 42);
    EXPECT_EQ(completions[0].bytes, "hello");
    EXPECT_EQ(completions[0].userData, &tag);
    EXPECT_EQ(transport.getPendingCount(), 0u);
    // A further update after completion must not report the request a second time: the count stays
    // at one.
    transport.update();
    EXPECT_EQ(completions.size(), 1u);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].rfind("GET /five HTTP/1.1\r\n", 0), 0u);
}

TEST_F(HttpTransportTest, APostSendsTheFieldsUpToTheFirstGap)
{
    cHttpServer server([](const String&) { return cHttpServer::response("200 OK", "ok"); });
    cHttpTransport transport;
    // The nullptr value of c is the gap: a and b are sent, while c and d after it are not.
    ASSERT_TRUE(transport.post(server.url("/form").c_str(), 1, &onDone, nullptr,
                               {{"a", "1"}, {"b", "2"}, {"c", nullptr}, {"d", "4"}}));
    ASSERT_TRUE(pump(transport, 1));
    EXPECT_EQ(completions[0].bytes, "ok");
    ASSERT_EQ(server.requests().size(), 1u);
    const String request = server.requests()[0];
    EXPECT_EQ(request.rfind("POST /form HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(request.find("Content-Type: multipart/form-data; boundary="), String::npos);
    EXPECT_NE(request.find("Content-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"), String::npos);
    EXPECT_NE(request.find("Content-Disposition: form-data; name=\"b\"\r\n\r\n2\r\n"), String::npos);
    EXPECT_EQ(request.find("name=\"c\""), String::npos);
    EXPECT_EQ(request.find("name=\"d\""), String::npos);
}

TEST_F(HttpTransportTest, FailedTransfersCompleteWithNoBytes)
{
    struct Case
    {
        const char* name;
        String answer;
        size_t maxBody;
    };
    // 5000 bytes is well past the 1000-byte cap of the cap cases, so both the announced and the
    // received size exceed it.
    const String big(5000, 'x');
    // The cap cases differ in how the size shows: a Content-Length above the cap, an HTTP/1.0 body
    // with no length that grows until the server closes, a length far above what is sent, and a
    // length of 10 with only 3 bytes before the close.
    const Case cases[] = {
        {"not found", cHttpServer::response("404 Not Found", "missing page"), cHttpTransport::defaultMaxBody},
        {"server error", cHttpServer::response("500 Internal Server Error", "oops"), cHttpTransport::defaultMaxBody},
        {"announced beyond the cap", cHttpServer::response("200 OK", big), 1000},
        {"grown beyond the cap", "HTTP/1.0 200 OK\r\n\r\n" + big, 1000},
        {"announced far more than sent", "HTTP/1.1 200 OK\r\nContent-Length: 4000000000\r\n\r\nabc", 1000},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", cHttpTransport::defaultMaxBody},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        completions.clear();
        String answer = c.answer;
        cHttpServer server([answer](const String&) { return answer; });
        cHttpTransport transport(c.maxBody);
        ASSERT_TRUE(transport.get(server.url("/").c_str(), 3, &onDone, nullptr));
        ASSERT_TRUE(pump(transport, 1));
        EXPECT_EQ(completions[0].id, 3);
        EXPECT_EQ(completions[0].bytes, "");
        EXPECT_EQ(transport.getPendingCount(), 0u);
    }
    // A body right at the cap is whole.
    completions.clear();
    // The same 5000-byte body with the cap set to exactly its size arrives whole, so a body equal
    // to the cap is accepted.
    cHttpServer server([&](const String&) { return cHttpServer::response("200 OK", big); });
    cHttpTransport transport(big.size());
    ASSERT_TRUE(transport.get(server.url("/").c_str(), 4, &onDone, nullptr));
    ASSERT_TRUE(pump(transport, 1));
    EXPECT_EQ(completions[0].bytes, big);
}

TEST_F(HttpTransportTest, OnlyWebAddressesAreFetched)
{
    cHttpTransport transport;
    // These schemes must never yield bytes: get may refuse them by returning false, or accept them
    // and complete them empty.
    for (const char* url : {"file:///etc/passwd", "gopher://127.0.0.1/", "dict://127.0.0.1:1/x"})
    {
        SCOPED_TRACE(url);
        completions.clear();
        if (transport.get(url, 5, &onDone, nullptr))
        {
            ASSERT_TRUE(pump(transport, 1));
            EXPECT_EQ(completions[0].bytes, "");
        }
    }
}

TEST_F(HttpTransportTest, WithTheNetworkDownPendingRequestsCompleteAtOnceEmpty)
{
    cHttpServer server([](const String&) { return cHttpServer::response("200 OK", "late"); });
    cHttpTransport transport;
    ASSERT_TRUE(transport.get(server.url("/a").c_str(), 1, &onDone, nullptr));
    ASSERT_TRUE(transport.post(server.url("/b").c_str(), 2, &onDone, nullptr, {{"k", "v"}}));
    // Switched off after both requests are queued: one update then completes both, in the order
    // queued, and the server never receives a request.
    Platform::network().overrideNetworkAlive(false);
    transport.update();
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_EQ(completions[0].bytes, "");
    EXPECT_EQ(completions[1].bytes, "");
    EXPECT_EQ(transport.getPendingCount(), 0u);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpTransportTest, DestroyingTheTransportDropsPendingRequestsUnreported)
{
    cHttpServer server([](const String&) { return cHttpServer::response("200 OK", "never seen"); });
    {
        cHttpTransport transport;
        ASSERT_TRUE(transport.get(server.url("/").c_str(), 1, &onDone, nullptr));
        // One update may start the transfer; leaving the scope then destroys the transport with
        // the request still pending, and no completion is reported for it.
        transport.update();
    }
    EXPECT_TRUE(completions.empty());
}

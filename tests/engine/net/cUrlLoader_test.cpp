/*
 * Checks cUrlLoader against a transport that records its GETs and lets the test complete them by
 * hand, then once over real HTTP against a loopback server. The loader sends queued requests on
 * update and passes a non-empty body to the requester's callback. A request whose answer is empty
 * or an error stays queued and is asked again once 15 seconds of update time have gone by. A
 * texture decoder set for the whole class turns bodies into a texture pointer, and SetUp and
 * TearDown pin and then release the network-alive override so results do not depend on the
 * machine.
 */
#include "engine/net/cUrlLoader.h"

#include "engine/net/cHttpTransport.h"
#include "tests/engine/net/LoopbackPeers.h"

#include <gtest/gtest.h>

namespace
{

// The renderer's texture is not needed to see what the loader hands over: the decoder's result passes
// through the loader untouched, so a stand-in travels under the texture pointer type.
struct sTextureStandIn
{
    // The decoded bytes, so receiveTexture can report what was decoded.
    String bytes;
};

// Records the loader's GETs; the test completes them by hand.
class cFakeTransport : public iHttpTransport
{
public:
    // One recorded GET with what answer needs to complete it later.
    struct sSent
    {
        String url;
        fHttpCompletion completion;
        void* userData;
    };

    void update() override { ++updates; }
    // The loader's tests only use get, so every post fails.
    Bool post(const char*, Int, fHttpCompletion, void*, const std::vector<sFormField>&) override { return false; }
    Bool get(const char* url, Int, fHttpCompletion completion, void* userData) override
    {
        // refuse makes get report failure without recording, as if the transport could not start
        // the transfer.
        if (refuse)
            return false;
        sent.push_back({url, completion, userData});
        return true;
    }
    // Completes the oldest open transfer with the bytes.
    void answer(const String& text)
    {
        // Copied before the erase, which would otherwise leave the reference dangling; oldest
        // first, in send order.
        sSent transfer = sent.front();
        sent.erase(sent.begin());
        sHttpRequest request;
        request.bytes.assign(text.begin(), text.end());
        // The bytes are handed over inside a local request, so the completion must take what it
        // needs before answer returns.
        transfer.completion(&request, &request.bytes, transfer.userData);
    }

    std::vector<sSent> sent;
    Int updates = 0;
    Bool refuse = false;
};

struct sReceived
{
    void* result;
    void* requester;
    String bytes;
};

std::vector<sReceived> received;

void receiveBytes(void* result, void* requester)
{
    // For a plain request the result is the byte vector, turned into a String for comparison.
    auto* bytes = static_cast<std::vector<Byte>*>(result);
    received.push_back({result, requester, bytes != nullptr ? String(bytes->begin(), bytes->end()) : String()});
}

void receiveTexture(void* result, void* requester)
{
    // For a decoded request the callback takes ownership of the result and deletes it here.
    std::unique_ptr<sTextureStandIn> texture(static_cast<sTextureStandIn*>(result));
    received.push_back({result, requester, texture ? texture->bytes : String()});
}

cTexture* decodeStandIn(const Byte* data, UInt length)
{
    String bytes(data, data + length);
    // rfind from position 0 tests for an "IMG" prefix; anything else decodes to null.
    return bytes.rfind("IMG", 0) == 0 ? reinterpret_cast<cTexture*>(new sTextureStandIn{bytes}) : nullptr;
}

class UrlLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        received.clear();
        // Pinned so sending does not depend on the machine's real network state.
        Platform::network().overrideNetworkAlive(true);
        auto owned = std::make_unique<cFakeTransport>();
        // The loader owns the transport; the test keeps a raw pointer to inspect and drive it.
        transport = owned.get();
        loader = new cUrlLoader(std::move(owned));
    }
    void TearDown() override
    {
        delete loader;
        // The decoder is set for the whole class, so it is cleared to keep it from leaking into
        // other tests.
        cUrlLoader::setTextureDecoder(nullptr);
        Platform::network().overrideNetworkAlive(std::nullopt);
    }

    cUrlLoader* loader = nullptr;
    cFakeTransport* transport = nullptr;
    // first and second serve only as requester identities; their addresses are compared.
    int first = 0;
    int second = 0;
};

} // namespace

TEST_F(UrlLoaderTest, RequestsGoOutOnTheNextUpdateAndInPassesEvery15Seconds)
{
    EXPECT_TRUE(loader->addRequest("http://example.com/a.png", &first, &receiveBytes));
    loader->update(0.01f);
    ASSERT_EQ(transport->sent.size(), 1u);
    EXPECT_EQ(transport->sent[0].url, "http://example.com/a.png");
    // Every update also updates the transport once.
    EXPECT_EQ(transport->updates, 1);

    // A request added later is sent at once; an open one is not sent twice.
    loader->addRequest("http://example.com/b.png", &second, &receiveBytes);
    loader->update(0.01f);
    // Only b is new; a, still open, is not sent again.
    EXPECT_EQ(transport->sent.size(), 2u);

    // An empty answer tells nobody and keeps request a queued.
    transport->answer("");
    transport->answer("bytes");
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].requester, &second);
    EXPECT_EQ(received[0].bytes, "bytes");
    EXPECT_EQ(loader->getRequestCount(), 1u);

    // The empty answer is asked again on the next pass, 15 seconds after the last, not at once.
    loader->update(14.0f);
    EXPECT_TRUE(transport->sent.empty());
    // 14 + 1 = 15 seconds starts the next pass, which asks a again.
    loader->update(1.0f);
    ASSERT_EQ(transport->sent.size(), 1u);
    transport->answer("again");
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].requester, &first);
    EXPECT_EQ(received[1].bytes, "again");
    EXPECT_EQ(loader->getRequestCount(), 0u);
}

TEST_F(UrlLoaderTest, NothingIsSentWhileTheNetworkIsDownOrTheTransportRefuses)
{
    Platform::network().overrideNetworkAlive(false);
    loader->addRequest("http://example.com/a", &first, &receiveBytes);
    loader->update(0.01f);
    EXPECT_TRUE(transport->sent.empty());
    // With the network down the transport is still updated, but nothing is sent.
    EXPECT_EQ(transport->updates, 1);

    Platform::network().overrideNetworkAlive(true);
    transport->refuse = true;
    // Each 15-second update starts a pass; a refused get leaves the request to try on the next
    // one.
    loader->update(15.0f);
    EXPECT_TRUE(transport->sent.empty());
    transport->refuse = false;
    loader->update(15.0f);
    EXPECT_EQ(transport->sent.size(), 1u);
}

TEST_F(UrlLoaderTest, ARequesterThatLeftIsToldNothing)
{
    loader->addRequest("http://example.com/a", &first, &receiveBytes);
    loader->addRequest("http://example.com/b", &second, &receiveBytes);
    loader->update(0.01f);
    // The answer for a still comes in, but a no longer has a requester.
    loader->removeOwner(&first);
    // Even an empty answer removes the request now: nobody waits for it.
    transport->answer("");
    transport->answer("b");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].requester, &second);
    EXPECT_EQ(loader->getRequestCount(), 0u);
}

TEST_F(UrlLoaderTest, DecodingHandsOverWhatTheTextureCodeMakes)
{
    struct Case
    {
        const char* name;
        bool decoder;
        String bytes;
        bool texture;
    };
    const Case cases[] = {
        {"an image", true, "IMG-data", true},
        {"no image", true, "<html>", false},
        {"no texture code", false, "IMG-data", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        received.clear();
        cUrlLoader::setTextureDecoder(c.decoder ? &decodeStandIn : nullptr);
        // The fourth argument asks for the decoded result instead of the bytes.
        loader->addRequest("http://example.com/t", &first, &receiveTexture, true);
        loader->update(15.0f);
        transport->answer(c.bytes);
        ASSERT_EQ(received.size(), 1u);
        // With no decoder set or no image prefix, the callback still runs, with a null result.
        EXPECT_EQ(received[0].result != nullptr, c.texture);
        EXPECT_EQ(received[0].bytes, c.texture ? c.bytes : String());
    }
}

TEST(UrlLoaderOverHttp, BytesArriveFromAServer)
{
    received.clear();
    Platform::network().overrideNetworkAlive(true);
    loopback::cHttpServer server([](const String& request) {
        return request.rfind("GET /missing", 0) == 0 ? loopback::cHttpServer::response("404 Not Found", "no")
                                                     : loopback::cHttpServer::response("200 OK", "picture");
    });
    // A real transport over loopback HTTP, to see the 404 handled like an empty answer.
    cUrlLoader loader(createHttpTransport());
    int requester = 0;
    loader.addRequest(server.url("/picture.png"), &requester, &receiveBytes);
    loader.addRequest(server.url("/missing.png"), &requester, &receiveBytes);
    // Waits until the good answer arrives and the server has seen both GETs.
    ASSERT_TRUE(loopback::waitFor([&] {
        loader.update(0.01f);
        return !received.empty() && server.requests().size() == 2;
    }));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].bytes, "picture");
    // The error page is no answer: the missing file is asked again on the next pass, and nobody is told.
    ASSERT_TRUE(loopback::waitFor([&] {
        // Updates of one second each add up until the next pass resends the missing file.
        loader.update(1.0f);
        return server.requests().size() == 3;
    }));
    EXPECT_EQ(server.requests()[2].rfind("GET /missing.png", 0), 0u);
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(loader.getRequestCount(), 1u);
    Platform::network().overrideNetworkAlive(std::nullopt);
}

/*
 * Checks that a remote texture requested through the cache is fetched over HTTP from a loopback
 * server by a cUrlLoader and decoded into an atlas of its own whose frame covers the whole
 * picture. The fixture starts a renderer world, forces the network to count as alive and makes the
 * loader. Its pump helper steps the loader until a condition holds. Textures taken with get stay
 * referenced until TearDown releases them and frees them while the loader still exists. The tests
 * also cover answers that are no picture, a device reset, a texture released before its answer, a
 * missing loader and the round trip through the resource log.
 */
#include "engine/resources/cRemoteTexture.h"

#include "engine/net/cHttpTransport.h"
#include "engine/net/cUrlLoader.h"
#include "engine/xml/iXML.h"
#include "tests/support/TestWorld.h"
#include "tests/engine/graphics/decode/imageFixtures.h"
#include "tests/engine/net/LoopbackPeers.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace
{

// Counts load notifications and keeps the last texture, so a test can tell a successful load (one
// call) from a failed one (none).
class cCountingListener : public cRemoteTexture::iListener
{
public:
    void onRemoteTextureLoaded(cRemoteTexture* texture) override
    {
        ++calls;
        last = texture;
    }
    Int calls = 0;
    cRemoteTexture* last = nullptr;
};

// An 8 x 4 opaque red picture.
String redPng()
{
    std::vector<Byte> pixels;
    // Thirty-two pixels of four RGBA bytes each, 128 bytes in all, which is the memory rise
    // checked after loading.
    for (int i = 0; i < 8 * 4; ++i)
        pixels.insert(pixels.end(), {0xFF, 0x00, 0x00, 0xFF});
    std::vector<Byte> png = Fixtures::makePng(pixels, 8, 4, ePngPixels::rgba);
    return String(png.begin(), png.end());
}

// Builds a 10 by 10 sprite with corners (0,0), (10,0), (0,10) and (10,10), all coloured
// 0xFFFFFFFF.
iGraphics::sSprite square()
{
    iGraphics::sSprite sprite;
    const Float xs[4] = {0, 10, 0, 10};
    const Float ys[4] = {0, 0, 10, 10};
    for (int i = 0; i < 4; ++i)
        sprite.corner[i] = {xs[i], ys[i], 0xFFFFFFFFu};
    return sprite;
}

class RemoteTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without this override no request would be sent. TearDown resets it to nullopt so later
        // tests see the real state again.
        network().overrideNetworkAlive(true);
        world.writeConstants();
        world.writeSettings();
        world.withRenderer().start();
        cache = &world.cache();
        loader = std::make_unique<cUrlLoader>(createHttpTransport());
    }

    void TearDown() override
    {
        // Every texture taken through get is released and freed here, so tests only call release
        // themselves when they clear held first.
        for (iResource* texture : held)
            texture->release();
        cache->freeReleasedResources();
        loader.reset();
        network().overrideNetworkAlive(std::nullopt);
    }

    cRemoteTexture* get(const String& url)
    {
        cTexture* texture = cache->getTexture(url);
        held.push_back(texture);
        // The cast gives nullptr if the cache made some other texture type for the address.
        return dynamic_cast<cRemoteTexture*>(texture);
    }

    // Runs the loader's frames until the condition holds (a few seconds at most).
    template <class F> bool pump(F&& condition)
    {
        return loopback::waitFor([&] {
            // Each wait step advances the loader by 0.01 seconds before testing the condition.
            loader->update(0.01f);
            return condition();
        });
    }

    // The draws of one frame with a sprite of the texture.
    std::vector<sRecordedDraw> drawWith(cTexture* texture)
    {
        // Cleared first so that only the draws of this one frame are returned.
        world.device().draws.clear();
        world.graphics().beginRender();
        world.graphics().render(square(), texture, 0, 0);
        world.graphics().endRender();
        return world.device().draws;
    }

    cTestWorld world;
    cResourceManager* cache = nullptr;
    std::unique_ptr<cUrlLoader> loader;
    std::vector<iResource*> held;
};

} // namespace

TEST_F(RemoteTextureTest, APictureArrivesAsTheWholeFrameOfItsOwnAtlas)
{
    const String picture = redPng();
    loopback::cHttpServer server([&](const String&) { return loopback::cHttpServer::response("200 OK", picture); });
    const String address = server.url("/Pics/Red.PNG");
    String upper = address;
    // Upper-cases the scheme ("http" to "HTTP") so the test can show that the whole address,
    // scheme and path, is lowered.
    upper.replace(0, 4, "HTTP");
    cRemoteTexture* texture = get(upper);
    ASSERT_NE(texture, nullptr);
    // Cached and requested under the lowered path.
    EXPECT_EQ(texture->getName(), server.url("/pics/red.png"));
    EXPECT_EQ(texture->getUrl(), texture->getName());
    EXPECT_FALSE(texture->isReady());
    EXPECT_EQ(texture->getAtlas(), nullptr);
    EXPECT_FALSE(texture->isFrameFound());
    cCountingListener listener;
    texture->addListener(&listener);

    // Until the picture is there its sprites are left out.
    EXPECT_TRUE(drawWith(texture).empty());

    const UInt memoryBefore = world.graphics().getTextureMemory();
    ASSERT_TRUE(pump([&] { return texture->isReady(); }));
    ASSERT_EQ(server.requests().size(), 1u);
    // rfind with position 0 can only match at the start, so this checks that the request line
    // begins with the lowered path.
    EXPECT_EQ(server.requests()[0].rfind("GET /pics/red.png ", 0), 0u);
    ASSERT_NE(texture->getAtlas(), nullptr);
    EXPECT_TRUE(texture->isFrameFound());
    // The 8 by 4 picture fills the frame: 0 to 7 across and 0 to 3 down, with 8 and 4 as its size.
    EXPECT_EQ(texture->getFrame(), (sAtlasFrame{0, 0, 7, 3, 8, 4, 0, 0, 0, 0}));
    // 8 by 4 pixels at 4 bytes each adds 128 bytes of texture memory.
    EXPECT_EQ(world.graphics().getTextureMemory(), memoryBefore + 8 * 4 * 4);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.last, texture);

    std::vector<sRecordedDraw> draws = drawWith(texture);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, texture->getDeviceTexture());
    texture->removeListener(&listener);
}

TEST_F(RemoteTextureTest, AnAnswerThatIsNoPictureLeavesTheTextureEmpty)
{
    struct Case
    {
        const char* name;
        String body;
    };
    // A page instead of a picture; a PNG signature over bytes that do not decode.
    const Case cases[] = {{"page", "<html>no picture</html>"},
                          {"broken", String("\x89PNG\r\n\x1A\n", 8) + String(40, '\x07')}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        loopback::cHttpServer server([&](const String&) { return loopback::cHttpServer::response("200 OK", c.body); });
        cRemoteTexture* texture = get(server.url(String("/") + c.name));
        cCountingListener listener;
        texture->addListener(&listener);
        // isReady turns true once an answer has been handled, even when it did not decode.
        ASSERT_TRUE(pump([&] { return texture->isReady(); }));
        EXPECT_EQ(texture->getAtlas(), nullptr);
        EXPECT_FALSE(texture->isFrameFound());
        EXPECT_EQ(listener.calls, 0);
        EXPECT_TRUE(drawWith(texture).empty());
        texture->removeListener(&listener);
    }
}

TEST_F(RemoteTextureTest, AResetAsksAgainAndATextureGoneBeforeItsAnswerHearsNothing)
{
    const String picture = redPng();
    loopback::cHttpServer server([&](const String&) { return loopback::cHttpServer::response("200 OK", picture); });
    cRemoteTexture* texture = get(server.url("/red.png"));
    ASSERT_TRUE(pump([&] { return texture->isReady(); }));
    cAtlas* atlas = texture->getAtlas();
    const UInt memory = world.graphics().getTextureMemory();

    // preUpdate frees the device texture (128 bytes less memory). update then asks the server
    // again, which is the second request.
    texture->preUpdate();
    EXPECT_FALSE(texture->isReady());
    EXPECT_EQ(texture->getDeviceTexture(), nullptr);
    EXPECT_EQ(world.graphics().getTextureMemory(), memory - 8 * 4 * 4);
    texture->update();
    ASSERT_TRUE(pump([&] { return texture->isReady(); }));
    EXPECT_EQ(server.requests().size(), 2u);
    // The same atlas gets the new device texture.
    EXPECT_EQ(texture->getAtlas(), atlas);
    EXPECT_NE(texture->getDeviceTexture(), nullptr);
    EXPECT_EQ(world.graphics().getTextureMemory(), memory);

    // A texture deleted while its request is on the way: the answer reaches nobody.
    cTexture* leaving = cache->getTexture(server.url("/leaving.png"));
    // One loader step sends the request before the texture is released and deleted.
    loader->update(0.01f);
    leaving->release();
    cache->freeReleasedResources();
    EXPECT_FALSE(cache->isResourceLoaded(server.url("/leaving.png")));
    // Waits until the server has seen the third request and the loader has nothing pending, so the
    // late answer has been handled with no texture left to take it.
    ASSERT_TRUE(pump([&] { return server.requests().size() == 3 && loader->getRequestCount() == 0; }));
}

TEST_F(RemoteTextureTest, WithoutALoaderNothingIsRequested)
{
    // With the loader gone the texture is still created, but it stays empty and update sends
    // nothing.
    loader.reset();
    cRemoteTexture* texture = get("https://example.com/picture.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->isReady());
    EXPECT_EQ(texture->getAtlas(), nullptr);
    texture->update();
    EXPECT_TRUE(drawWith(texture).empty());
}

TEST_F(RemoteTextureTest, TheResourceLogKeepsTheAddressAndLoadingItAsksAgain)
{
    const String picture = redPng();
    loopback::cHttpServer server([&](const String&) { return loopback::cHttpServer::response("200 OK", picture); });
    const String address = server.url("/logged.png");
    cRemoteTexture* texture = get(address);
    cache->resourcesToLog("remote.xml");
    const String log = cTestWorld::readFile(world.user() / "remote.xml");
    String expected = "<Tag Path=\"" + address + "\" Type=\"0\" />";
    String wide;
    // The log is UTF-16: each ASCII character is followed by a zero byte. Type 0 is the texture
    // type.
    for (char c : expected)
        wide += String(1, c) + '\0';
    EXPECT_NE(log.find(wide), String::npos);

    // The texture goes away; loading the log makes it again, which requests the address again.
    texture->release();
    // Cleared so that TearDown does not release the deleted texture a second time.
    held.clear();
    cache->freeReleasedResources();
    ASSERT_FALSE(cache->isResourceLoaded(address));
    iXML* document = cache->getXML("remote.xml");
    // Loads only the first tag of the log, the one for this address.
    cache->logToResources(document, 0, 1);
    EXPECT_TRUE(cache->isResourceLoaded(address));
    auto* again = dynamic_cast<cRemoteTexture*>(cache->getLoadedResource(address));
    ASSERT_NE(again, nullptr);
    // Resources loaded from a log start with a count of 0, so this reference keeps the texture
    // alive while it loads and lets TearDown release it.
    held.push_back(again->addRef());
    ASSERT_TRUE(pump([&] { return again->isReady(); }));
    EXPECT_TRUE(again->isFrameFound());
}

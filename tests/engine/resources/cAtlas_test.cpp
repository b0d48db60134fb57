#include "engine/resources/cAtlas.h"

#include "engine/core/cString.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTexture.h"
#include "tests/engine/graphics/decode/imageFixtures.h"
#include "tests/engine/graphics/graphicsFixture.h"

#include <functional>

using namespace Platform;

namespace
{

const char* const menuAtlas = R"(<sheet texture="ui/menu.png">
    <frame id="Play" rotated="0" rect="10,20,41,51" source_size="40,40" source_offset="2,3"/>
    <frame id="quit" rect="0,0,9,9" source_size="10,10" source_offset="0,0"/>
    <frame id="QUIT" rect="50,0,59,4" source_size="12,6" source_offset="1,1"/>
</sheet>)";

String errorOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Engine::cTrace& trace)
    {
        return trace;
    }
    return "no error";
}

class AtlasTest : public cGraphicsFixture
{
protected:
    void SetUp() override
    {
        cGraphicsFixture::SetUp();
        // Row r, column c of the 100 x 60 image has blue c, green r, red 7, alpha 255.
        Fixtures::Bytes pixels;
        for (UInt r = 0; r < 60; ++r)
            for (UInt c = 0; c < 100; ++c)
                pixels.insert(pixels.end(), {static_cast<Byte>(c), static_cast<Byte>(r), 7, 255});
        writeFile("ui/back.png", Fixtures::makePng(pixels, 100, 60, ePngPixels::bgra));
        writeFile("ui/menu.png", Fixtures::makePng(Fixtures::Bytes(64 * 64 * 4, 0x80), 64, 64, ePngPixels::bgra));
        world.writeData("ui/menu.atlas", menuAtlas);
        world.writeData("ui/empty.atlas", R"(<sheet texture="ui/menu.png"/>)");
        world.writeData("ui/notexture.atlas", R"(<sheet><f id="a" rect="0,0,1,1"/></sheet>)");
        world.writeData("odd:name.atlas", R"(<sheet texture="ui/menu.png"><f id="y" rect="0,0,1,1"/></sheet>)");
        world.writeData("ui/broken.png", "not an image at all");
        world.writeData("ui/notxml.atlas", "<sheet texture=\"ui/menu.png\"><frame id=\"a\"");
        world.writeData("ui/garbled.atlas",
                        R"(<s texture="ui/menu.png"><f id="g" rect="x,y" source_size="-" source_offset=""/></s>)");
    }

    cTexture* texture(const String& name) { return cache->getTexture(name); }
};

TEST_F(AtlasTest, PlainImageIsAOneFrameAtlasInThePowerOfTwoTexture)
{
    build();
    device->failures["createTexture"].push_back(eResult::invalidCall);
    cTexture* back = texture("UI/Back.png");
    EXPECT_EQ(back->getName(), "ui/back.png");
    ASSERT_TRUE(back->isFrameFound());
    EXPECT_EQ(back->getFrame(), (sAtlasFrame{0, 0, 99, 59, 100, 60, 0, 0, 0, 0}));
    cAtlas* atlas = back->getAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getName(), "ui/back.png>null_atlas");
    EXPECT_EQ(atlas->getTextureName(), "ui/back.png");
    EXPECT_FALSE(atlas->hasDocument());
    EXPECT_TRUE(atlas->isLoaded());
    EXPECT_EQ(atlas->getImageWidth(), 100u);
    EXPECT_EQ(atlas->getTextureWidth(), 128u);
    EXPECT_EQ(atlas->getTextureHeight(), 64u);
    EXPECT_FLOAT_EQ(atlas->getUScale(), 0.78125f);
    EXPECT_FLOAT_EQ(atlas->getVScale(), 0.9375f);
    EXPECT_EQ(atlas->getMemorySize(), 24000u);
    EXPECT_EQ(graphics->getTextureMemory(), 24000u);
    EXPECT_TRUE(cache->isDeviceResource(back));
    EXPECT_TRUE(cache->isDeviceResource(atlas));

    // The image fills the top-left 100 x 60 texels row for row; what lies beyond is not written.
    auto* level = &static_cast<cRecordingTexture*>(atlas->getTexture())->levels[0];
    auto texel = [&](UInt x, UInt y) { return &level->bytes[(y * 128 + x) * 4]; };
    EXPECT_EQ(texel(99, 59)[0], 99);
    EXPECT_EQ(texel(99, 59)[1], 59);
    EXPECT_EQ(texel(5, 3)[2], 7);
    EXPECT_EQ(texel(100, 0)[0], 0xCD);
    EXPECT_EQ(texel(0, 60)[3], 0xCD);

    // The same path in other letters is the same object.
    cTexture* again = texture("ui/back.png");
    EXPECT_EQ(again, back);
    EXPECT_EQ(back->getRefCount(), 2);
    again->release();
    back->release();
}

TEST_F(AtlasTest, FramesOfADescriptionShareOneDeviceTexture)
{
    build();
    cTexture* play = texture("ui/menu.atlas:Play");
    cTexture* quit = texture("ui/menu.atlas:quit");
    cTexture* missing = texture("ui/menu.atlas:nothing");
    ASSERT_TRUE(play->isFrameFound());
    EXPECT_EQ(play->getFrame(), (sAtlasFrame{10, 20, 42, 52, 40, 40, 2, 3, 6, 5}));
    // A later frame of an id already read replaces the earlier.
    EXPECT_EQ(quit->getFrame(), (sAtlasFrame{50, 0, 60, 5, 12, 6, 1, 1, 1, 0}));
    EXPECT_FALSE(missing->isFrameFound());
    EXPECT_EQ(missing->getFrame(), sAtlasFrame{});

    cAtlas* atlas = play->getAtlas();
    EXPECT_EQ(atlas, quit->getAtlas());
    EXPECT_EQ(atlas->getRefCount(), 3);
    EXPECT_EQ(atlas->getName(), "ui/menu.atlas");
    EXPECT_EQ(atlas->getTextureName(), "ui/menu.png");
    EXPECT_TRUE(atlas->hasDocument());
    EXPECT_EQ(atlas->getFrames().size(), 2u);
    EXPECT_EQ(play->getDeviceTexture(), quit->getDeviceTexture());
    EXPECT_EQ(graphics->getTextureMemory(), 64u * 64u * 4u);
    // One device texture for the three textures.
    EXPECT_EQ(device->liveObjects[ePool::managed], 1);

    // The name splits at its last ':'.
    cTexture* oddFrame = texture("odd:name.atlas:Y");
    EXPECT_EQ(oddFrame->getAtlas()->getName(), "odd:name.atlas");
    EXPECT_TRUE(oddFrame->isFrameFound());
    EXPECT_EQ(oddFrame->getFrame().right, 2.0f);
    // An atlas without frames answers every name with the whole image.
    cTexture* whole = texture("ui/empty.atlas:anything");
    EXPECT_TRUE(whole->isFrameFound());
    EXPECT_EQ(whole->getFrame(), (sAtlasFrame{0, 0, 63, 63, 64, 64, 0, 0, 0, 0}));

    for (cTexture* t : {play, quit, missing, oddFrame, whole})
        t->release();
    cache->freeReleasedResources();
    // Textures, then the atlases they released, all in one housekeeping pass.
    EXPECT_EQ(cache->getLoadedResource("ui/menu.atlas"), nullptr);
    EXPECT_EQ(graphics->getTextureMemory(), 0u);
    EXPECT_EQ(device->liveObjects[ePool::managed], 0);
}

TEST_F(AtlasTest, ImagesOnFirstUseAreMeasuredFirstAndMadeWhenFirstAskedFor)
{
    // A PNG cut after its header chunk: its size reads, its pixels do not.
    const Fixtures::Bytes whole = Fixtures::makePng(Fixtures::Bytes(16 * 8 * 4, 0x80), 16, 8, ePngPixels::bgra);
    writeFile("ui/cut.png", Fixtures::Bytes(whole.begin(), whole.begin() + 33));
    build();
    cTexture* back = nullptr;
    cTexture* play = nullptr;
    cTexture* cut = nullptr;
    {
        const cImagesOnFirstUse onFirstUse;
        back = texture("ui/back.png");
        play = texture("ui/menu.atlas:play");
        cut = texture("ui/cut.png");
        // What is not a PNG is read at once and fails as it would without the setting.
        EXPECT_NE(errorOf([&] { texture("ui/broken.png"); }).find("ui/broken.png"), String::npos);
    }
    EXPECT_FALSE(cache->getImagesOnFirstUse());
    EXPECT_EQ(graphics->getTextureMemory(), 0u);
    for (cTexture* waiting : {back, play, cut})
    {
        SCOPED_TRACE(waiting->getName());
        EXPECT_TRUE(waiting->getAtlas()->waitsForFirstUse());
        EXPECT_FALSE(waiting->getAtlas()->isLoaded());
    }
    // Frames and sizes are there before the pixels.
    EXPECT_EQ(back->getFrame(), (sAtlasFrame{0, 0, 99, 59, 100, 60, 0, 0, 0, 0}));
    EXPECT_EQ(back->getAtlas()->getImageWidth(), 100u);
    EXPECT_EQ(back->getAtlas()->getMemorySize(), 24000u);
    EXPECT_EQ(play->getFrame().right, 42.0f);

    // The first request makes the texture, with the device's own size and the scales that follow from it (here a
    // device that takes only powers of two).
    device->failures["createTexture"].push_back(eResult::invalidCall);
    ASSERT_NE(back->getDeviceTexture(), nullptr);
    EXPECT_FALSE(back->getAtlas()->waitsForFirstUse());
    EXPECT_TRUE(back->getAtlas()->isLoaded());
    EXPECT_EQ(back->getAtlas()->getTextureWidth(), 128u);
    EXPECT_FLOAT_EQ(back->getAtlas()->getUScale(), 0.78125f);
    EXPECT_EQ(graphics->getTextureMemory(), 24000u);
    // A picture that cannot be decoded fails at its first use, naming its file.
    EXPECT_NE(errorOf([&] { cut->getDeviceTexture(); }).find("ui/cut.png"), String::npos);
    cut->release();
    cache->freeReleasedResources();
    // A reload makes a waiting one too, once.
    cache->reloadAtlasTextures(nullptr, nullptr);
    EXPECT_FALSE(play->getAtlas()->waitsForFirstUse());
    EXPECT_NE(play->getDeviceTexture(), nullptr);
    EXPECT_EQ(graphics->getTextureMemory(), 24000u + 64 * 64 * 4);

    // Outside the setting a texture is made at once.
    cTexture* menu = texture("ui/menu.atlas:quit");
    EXPECT_FALSE(menu->getAtlas()->waitsForFirstUse());
    for (cTexture* made : {back, play, menu})
        made->release();
}

TEST_F(AtlasTest, TextureMemoryFollowsUnloadReloadAndDeviceResets)
{
    build();
    cTexture* back = texture("ui/back.png");
    cTexture* play = texture("ui/menu.atlas:play");
    const UInt both = 24000 + 64 * 64 * 4;
    EXPECT_EQ(graphics->getTextureMemory(), both);

    cache->unloadAtlasTextures();
    EXPECT_EQ(graphics->getTextureMemory(), 0u);
    EXPECT_FALSE(back->getAtlas()->isLoaded());
    EXPECT_FALSE(back->getAtlas()->isResident());
    EXPECT_EQ(back->getDeviceTexture(), nullptr);
    EXPECT_EQ(back->getAtlas()->getMemorySize(), 24000u);

    int each = 0, done = 0;
    static int* eachCount;
    static int* doneCount;
    eachCount = &each;
    doneCount = &done;
    cache->reloadAtlasTextures([] { ++*eachCount; }, [] { ++*doneCount; });
    EXPECT_EQ(graphics->getTextureMemory(), both);
    EXPECT_TRUE(back->getAtlas()->isLoaded());
    // Two atlases and the two textures' atlases.
    EXPECT_EQ(each, 4);
    EXPECT_EQ(done, 1);

    // preUpdate then update leaves the count as it was; an update alone re-resolves the frame.
    play->preUpdate();
    EXPECT_EQ(graphics->getTextureMemory(), 24000u);
    EXPECT_EQ(play->getAtlas()->getMemorySize(), 0u);
    cache->restoreGraphics();
    EXPECT_EQ(graphics->getTextureMemory(), both);
    play->update();
    play->update();
    EXPECT_EQ(play->getAtlas()->getRefCount(), 1);
    EXPECT_EQ(play->getFrame().right, 42.0f);

    // Unloading and then destroying subtracts once.
    cache->unloadAtlasTextures();
    back->release();
    play->release();
    cache->freeReleasedResources();
    EXPECT_EQ(graphics->getTextureMemory(), 0u);
    EXPECT_EQ(cache->getLoadedResource("ui/menu.atlas"), nullptr);
}

TEST_F(AtlasTest, FilesThatCannotBeReadFailAndLeaveTheCacheAsItWas)
{
    build();
    struct sCase
    {
        const char* name;
        const char* error;
    };
    const sCase cases[] = {
        {"ui/none.png", "File \"ui/none.png\" not found."},
        {"ui/none.atlas:a", "not found"},
        {"ui/notexture.atlas:a", "File \"\" not found."},
        {"ui/broken.png", "D3DXCreateTextureFromFileInMemoryEx(...)"},
        {"ui/notxml.atlas:a", "ui/notxml.atlas"},
    };
    for (const sCase& c : cases)
    {
        String error = errorOf([&] { texture(c.name); });
        EXPECT_NE(error.find(c.error), String::npos) << c.name << ": " << error;
        EXPECT_EQ(cache->getLoadedResource(c.name), nullptr) << c.name;
    }
    cache->freeReleasedResources();
    EXPECT_EQ(graphics->getTextureMemory(), 0u);
    EXPECT_EQ(device->liveObjects[ePool::managed], 0);
    // Numbers that do not read leave the frame's fields at 0.
    cTexture* garbled = texture("ui/garbled.atlas:g");
    EXPECT_TRUE(garbled->isFrameFound());
    EXPECT_EQ(garbled->getFrame(), (sAtlasFrame{0, 0, 1, 1, 0, 0, 0, 0, -1, -1}));
    garbled->release();
    // Web addresses load nothing here.
    cTexture* remote = texture("https://example.com/a.png");
    EXPECT_EQ(remote->getAtlas(), nullptr);
    EXPECT_FALSE(remote->isFrameFound());
    remote->release();
}

TEST_F(AtlasTest, TextureFromMemoryHasItsOwnNamelessAtlas)
{
    build();
    const Fixtures::Bytes png = Fixtures::makePng(Fixtures::Bytes(3 * 2 * 4, 0xFF), 3, 2, ePngPixels::rgba);
    auto* made = new cTexture(png.data(), png.size());
    EXPECT_EQ(made->getName(), "");
    ASSERT_NE(made->getAtlas(), nullptr);
    EXPECT_EQ(cache->getLoadedResource(""), nullptr);
    EXPECT_EQ(made->getFrame(), (sAtlasFrame{0, 0, 2, 1, 3, 2, 0, 0, 0, 0}));
    EXPECT_EQ(graphics->getTextureMemory(), 24u);
    // Its picture has no file to come back from, so unloading keeps it.
    cache->unloadAtlasTextures();
    made->getAtlas()->unloadTexture();
    EXPECT_TRUE(made->getAtlas()->isLoaded());
    made->release();
    cache->freeReleasedResources();
    EXPECT_EQ(graphics->getTextureMemory(), 0u);
    EXPECT_EQ(device->liveObjects[ePool::managed], 0);
}

TEST_F(AtlasTest, WithoutARendererImagesAreOnlyMeasured)
{
    build(R"(<main><graphics/></main>)", false);
    cTexture* play = texture("ui/menu.atlas:play");
    ASSERT_NE(play->getAtlas(), nullptr);
    EXPECT_EQ(play->getAtlas()->getImageWidth(), 64u);
    EXPECT_EQ(play->getDeviceTexture(), nullptr);
    EXPECT_EQ(play->getFrame().sourceWidth, 40.0f);
    play->release();
}

} // namespace

#include "engine/graphics/cScreenshot.h"

#include "engine/core/cLogManager.h"
#include "engine/graphics/decode/decodeJpeg.h"
#include "engine/text/conversions.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Platform;

namespace
{

class ScreenshotTest : public ::testing::Test
{
protected:
    // Presents a frame cleared to the background colour, kept for reading back.
    void presentFrame()
    {
        world.device().keepPresentedFrames(true);
        world.graphics().beginRender();
        world.graphics().endRender();
        world.graphics().beginRender();
        world.graphics().endRender();
    }

    std::filesystem::path userFile(const String& name) { return world.user() / name; }

    sDecodedImage decode(const String& name)
    {
        String bytes = cTestWorld::readFile(userFile(name));
        return decodeJpeg(std::span<const Byte>(reinterpret_cast<const Byte*>(bytes.data()), bytes.size()));
    }

    String lastRead()
    {
        String found;
        for (const String& call : world.device().calls)
            if (call.rfind("readPresentedPixels", 0) == 0)
                found = call;
        return found;
    }

    cTestWorld world;
};

} // namespace

TEST_F(ScreenshotTest, TheWholeScreenIsSavedAndDecodesBack)
{
    world.writeConstants(R"(<graphics back_color="FF3366CC"/>)");
    world.writeSettings();
    world.withRenderer().start();
    presentFrame();
    world.graphics().screenshot(u"Shot One.jpg", 0, 0, 0, 0);
    EXPECT_EQ(lastRead(), "readPresentedPixels 0 0 800 600");
    // The file is in the user folder under the name's key, and the file index knows it.
    ASSERT_TRUE(std::filesystem::exists(userFile("shot one.jpg")));
    EXPECT_TRUE(world.files().isExist("Shot One.jpg"));
    sDecodedImage image = decode("shot one.jpg");
    ASSERT_EQ(image.width, 800u);
    ASSERT_EQ(image.height, 600u);
    // B, G, R, A of the middle pixel, within the JPEG's error.
    const Byte* pixel = image.pixels.data() + (300 * 800 + 400) * 4;
    EXPECT_NEAR(pixel[0], 0xCC, 3);
    EXPECT_NEAR(pixel[1], 0x66, 3);
    EXPECT_NEAR(pixel[2], 0x33, 3);

    // A part of the screen; a rectangle reaching past it is cut to it.
    world.graphics().screenshot(u"part.jpg", 100, 50, 300, 150);
    EXPECT_EQ(lastRead(), "readPresentedPixels 100 50 200 100");
    EXPECT_EQ(decode("part.jpg").width, 200u);
    world.graphics().screenshot(u"edge.jpg", 700, 500, 900, 700);
    EXPECT_EQ(lastRead(), "readPresentedPixels 700 500 100 100");
    // Coordinates no screen has are cut to it as well.
    world.graphics().screenshot(u"odd.jpg", -50, 0, 1e30f, 20);
    EXPECT_EQ(lastRead(), "readPresentedPixels 0 0 800 20");
    world.graphics().screenshot(u"nan.jpg", std::nanf(""), 0, 100, 20);
    EXPECT_EQ(lastRead(), "readPresentedPixels 0 0 800 20");
    EXPECT_FALSE(std::filesystem::exists(userFile("nan.jpg")));
}

TEST_F(ScreenshotTest, EmptyAndUnsafeNamesWriteNothing)
{
    world.writeConstants();
    world.writeSettings();
    world.withRenderer().start();
    presentFrame();
    world.graphics().screenshot(u"", 0, 0, 0, 0);
    EXPECT_EQ(lastRead(), "");
    for (const char16_t* name : {u"../outside.jpg", u"sub/inside.jpg", u".hidden.jpg", u"/tmp/abs.jpg",
                                 u"back\\slash.jpg", u"caf\u00e9.jpg", u"\u0416.jpg"})
    {
        world.graphics().screenshot(name, 0, 0, 0, 0);
        EXPECT_EQ(lastRead(), "") << toString(name);
    }
    EXPECT_FALSE(std::filesystem::exists(world.appData / "outside.jpg"));
    cLogManager::get().closeAll();
    EXPECT_NE(world.syslog().find("Refused the screenshot name"), String::npos);

    // A frame that cannot be read back leaves no file.
    world.device().params.backBufferWidth = 0;
    world.graphics().screenshot(u"none.jpg", 0, 0, 0, 0);
    EXPECT_FALSE(std::filesystem::exists(userFile("none.jpg")));
}

TEST_F(ScreenshotTest, AScreenshotBeforeFramesAreKeptIsTakenFromTheNextKeptFrame)
{
    world.writeConstants(R"(<graphics back_color="FF3366CC"/>)");
    world.writeSettings();
    world.withRenderer().start();
    auto frame = [&] {
        world.graphics().beginRender();
        world.graphics().endRender();
    };
    frame();
    frame();
    // The frame on the screen was not kept: keeping starts now, and the frame presented next is saved.
    world.graphics().screenshot(u"later.jpg", 0, 0, 0, 0);
    EXPECT_EQ(world.device().keepFrames, true);
    EXPECT_FALSE(std::filesystem::exists(userFile("later.jpg")));
    frame();
    ASSERT_TRUE(std::filesystem::exists(userFile("later.jpg")));
    EXPECT_NEAR(decode("later.jpg").pixels[0], 0xCC, 3);
    // Once frames are kept, a screenshot is taken at once.
    world.graphics().screenshot(u"now.jpg", 0, 0, 0, 0);
    EXPECT_TRUE(std::filesystem::exists(userFile("now.jpg")));

    // A frame that never reads back is given up after a few presents, with a line in the log.
    world.device().params.backBufferWidth = 0;
    world.graphics().screenshot(u"never.jpg", 0, 0, 0, 0);
    for (int i = 0; i < 4; ++i)
        frame();
    EXPECT_FALSE(std::filesystem::exists(userFile("never.jpg")));
    cLogManager::get().closeAll();
    EXPECT_NE(world.syslog().find("The frame could not be read back."), String::npos);
}

TEST_F(ScreenshotTest, FullScreenSavesTheDrawingArea)
{
    world.writeConstants();
    world.writeSettings(R"(<main><graphics width="800" height="600" fullscreen="1"/></main>)");
    world.withRenderer().start();
    presentFrame();
    world.graphics().screenshot(u"full.jpg", 0, 0, 0, 0);
    // The 4:3 area of a 1920 x 1080 display.
    EXPECT_EQ(lastRead(), "readPresentedPixels 240 0 1440 1080");
    EXPECT_EQ(decode("full.jpg").width, 1440u);
}

TEST(ScreenshotRowsTest, TopFirstPixelsBecomeABottomUpBitmap)
{
    // Two rows of three pixels; 24-bit rows are padded to 12 bytes.
    std::vector<Byte> pixels;
    for (Byte i = 0; i < 6; ++i)
        pixels.insert(pixels.end(), {i, Byte(i + 10), Byte(i + 20), 255});
    std::vector<Byte> bitmap = cScreenshot::toBitmap(pixels, 3, 2);
    EXPECT_EQ(bitmap,
              (std::vector<Byte>{3, 13, 23, 4, 14, 24, 5, 15, 25, 0, 0, 0, 0, 10, 20, 1, 11, 21, 2, 12, 22, 0, 0, 0}));
}

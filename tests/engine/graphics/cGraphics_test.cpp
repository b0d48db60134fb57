/*
 * Exercises the renderer against a recording render device that logs each device call as a text
 * line, so tests compare those lines and the device's counters with what construction, frames,
 * resets and resource requests should produce. The fixture installs the recording system before
 * each test, writes constants and settings files into a test world, starts its stores and makes
 * the window the renderer draws into; build then constructs the renderer and takes the device it
 * made. takeCalls drains the device log, so each check sees only the calls made since the previous
 * drain. Teardown destroys the renderer before the logic, world and render system, and tests that
 * loop over cases rerun teardown and setup between cases.
 */
#include "engine/graphics/cGraphics.h"

#include "engine/core/cLogic.h"
#include "engine/core/cString.h"
#include "engine/files/cFileManager.h"
#include "engine/net/cHttpTransport.h"
#include "engine/net/cUrlLoader.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/cTexture.h"
#include "engine/stores/cConstants.h"
#include "engine/stores/cSettings.h"
#include "engine/text/utf.h"
#include "platform/null/cRecordingDevice.h"
#include "tests/engine/graphics/decode/imageFixtures.h"
#include "tests/engine/net/LoopbackPeers.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace Platform;

namespace
{

// Logical screen of 800 by 600 in a window; the geometry and buffer figures checked below rest on
// this size.
const char* const defaultSettings = R"(<main><graphics width="800" height="600" fullscreen="0"/></main>)";

class GraphicsTest : public ::testing::Test
{
protected:
    // Ownership of the render system passes to the installer, while the fixture keeps a raw
    // pointer to arrange failures and read its log; it is installed before build so construction
    // finds it.
    void SetUp() override
    {
        auto made = std::make_unique<cRecordingRenderSystem>();
        system = made.get();
        installRenderSystem(std::move(made));
    }

    // The renderer goes first, while the stores, window and render system it uses still exist, and
    // the render system is uninstalled last. Looping tests call this and SetUp directly to give
    // each case a fresh fixture.
    void TearDown() override
    {
        graphics.reset();
        logic.reset();
        world.stop();
        installRenderSystem(nullptr);
    }

    // Writes the two store files and builds the stores the renderer reads; the renderer is the test's own.
    void stores(const String& constantsXml, const String& settingsXml = defaultSettings)
    {
        world.writeConstants(constantsXml);
        world.writeSettings(settingsXml);
        world.withStores().start();
        cache = &world.cache();
        settings = &world.settings();
        // The window handle goes into the context the renderer is constructed from; placement and
        // visibility checks look the window up by this handle.
        context.hWnd = world.windows().createWindow(u"Brannik_test", u"test");
    }

    // An empty constants text leaves the renderer on its defaults. The assertion ends only this
    // helper when no device was made, so the caller fails later at its own use of the device.
    void build(const String& constantsXml = "", const String& settingsXml = defaultSettings)
    {
        stores(constantsXml, settingsXml);
        graphics = std::make_unique<cGraphics>(context);
        device = system->lastDevice();
        ASSERT_NE(device, nullptr);
    }

    // The device calls made since the last call of this.
    std::vector<String> takeCalls()
    {
        // Swapping leaves the device log empty, so the next call returns only calls made after
        // this one.
        std::vector<String> calls;
        calls.swap(device->calls);
        return calls;
    }

    // Reads a boolean from the graphics section of the settings as they stand now; a missing
    // property reads as false.
    Bool setting(const String& name)
    {
        Bool value = false;
        settings->getPropertyT("graphics", name, value);
        return value;
    }

    // Returns the text of the engine trace the action throws, or the literal "no error"; tests
    // compare only the start of this text, since a trace can carry more after it.
    static String errorOf(const std::function<void()>& action)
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

    cTestWorld world;
    sContext context;
    cRecordingRenderSystem* system = nullptr;
    cRecordingDevice* device = nullptr;
    cResourceManager* cache = nullptr;
    cSettings* settings = nullptr;
    std::unique_ptr<cLogic> logic;
    std::unique_ptr<cGraphics> graphics;
};

TEST_F(GraphicsTest, ConstructionBuildsAWindowedDeviceAndWritesOnlyChangedStates)
{
    // Insets of 4 on three sides and 24 on top model a window frame: the placement is the client
    // position less the left and top insets, and the size is the client plus the frame, 800 + 4 +
    // 4 = 808 wide and 600 + 24 + 4 = 628 high.
    system->insetLeft = system->insetRight = system->insetBottom = 4;
    system->insetTop = 24;
    build();

    EXPECT_EQ(system->calls.front(), "initialize");
    ASSERT_EQ(system->placements.size(), 1u);
    const auto& placed = system->placements[0];
    // Centred in the work area by its client part, frame added around it.
    EXPECT_FALSE(placed.fullscreen);
    EXPECT_EQ(placed.left, 560 - 4);
    EXPECT_EQ(placed.top, 220 - 24);
    EXPECT_EQ(placed.width, 808);
    EXPECT_EQ(placed.height, 628);
    EXPECT_TRUE(world.windows().windows[context.hWnd].shown);

    const sPresentParams& params = device->params;
    EXPECT_EQ(params.backBufferWidth, 800u);
    EXPECT_EQ(params.backBufferHeight, 600u);
    EXPECT_TRUE(params.windowed);
    EXPECT_TRUE(params.enableAutoDepthStencil);
    EXPECT_EQ(params.autoDepthStencilFormat, eFormat::d24s8);
    EXPECT_EQ(params.presentationInterval, presentInterval::standard);
    EXPECT_EQ(params.deviceWindow, context.hWnd);

    // The first two buffers hold 1024 sprites: 1024 * 6 indices * 2 bytes = 12288, and 1024 * 4
    // vertices * 24 bytes = 98304. After the single clear, only states that differ from the
    // device's starting values are written, then the material and three transforms.
    const std::vector<String> expected = {
        "createIndexBuffer 12288 0x208 101 video",
        "createVertexBuffer 98304 0x208 0x142 video",
        "clear 0x7 0xFF000000 0 0",
        "setRenderState alphaBlendEnable 1",
        "setRenderState alphaTestEnable 1",
        "setRenderState srcBlend 5",
        "setRenderState destBlend 6",
        "setRenderState alphaFunc 5",
        "setRenderState lighting 0",
        "setRenderState cullMode 1",
        "setRenderState zEnable 0",
        "setRenderState zWriteEnable 0",
        "setTextureStageState 0 alphaOp 4",
        "setTextureStageState 0 alphaArg1 0",
        "setTextureStageState 0 alphaArg2 2",
        "setTextureStageState 0 colorArg1 0",
        "setTextureStageState 0 colorArg2 2",
        "setTextureStageState 0 addressU 3",
        "setTextureStageState 0 addressV 3",
        "setMaterial 1 1 1 1 7",
        "setTransform 3",
        "setTransform 2",
        "setTransform 256",
        // The particle library's quad indices and vertex buffer (512 quads of 28-byte vertices).
        "createIndexBuffer 6144 0x8 101 system",
        "indexBuffer lock 0 6144 0x0",
        "indexBuffer unlock",
        "createVertexBuffer 57344 0x8 0x144 system",
    };
    EXPECT_EQ(takeCalls(), expected);

    // The window's projection maps the logical screen, y downwards, depth range centred on 0.
    const sMatrix& projection = *graphics->getProjectionMatrix();
    // These terms give x' = x * 2/800 - 1 and y' = 1 - y * 2/600, so (0,0) lands on (-1,1) and
    // (800,600) on (1,-1); z' = z / 16000 + 0.5 maps z from -8000 to 8000 onto 0..1.
    EXPECT_FLOAT_EQ(projection.m[0][0], 2.0f / 800);
    EXPECT_FLOAT_EQ(projection.m[1][1], -2.0f / 600);
    EXPECT_FLOAT_EQ(projection.m[3][0], -1.0f);
    EXPECT_FLOAT_EQ(projection.m[3][1], 1.0f);
    EXPECT_FLOAT_EQ(projection.m[2][2], 1.0f / 16000);
    EXPECT_FLOAT_EQ(projection.m[3][2], 0.5f);
    // In a window the logical screen is the back buffer itself, so the screen matrix is identity
    // and screenToLogical returns its input unchanged.
    EXPECT_EQ(*graphics->getScreenMatrix(), sMatrix::identity());

    Vector2 out;
    graphics->screenToLogical(Vector2(123, 45), out);
    EXPECT_EQ(out, Vector2(123, 45));
}

TEST_F(GraphicsTest, FullScreenGeometry)
{
    // Each case gives a display mode, the 4:3 area the 800 by 600 screen is scaled into, the
    // offsets that centre that area, and the uniform scale.
    struct sCase
    {
        UInt width, height;
        Int areaWidth, areaHeight;
        Float offsetX, offsetY, scale;
    };
    // 1920x1080 is bound by height: 1080/600 = 1.8, area 1440 wide, offset (1920 - 1440)/2 = 240.
    // 1280x1024 is bound by width: 1280/800 = 1.6, area 960 high, offset (1024 - 960)/2 = 32. For
    // 1366x768: 768/600 = 1.28, area 1024 wide, offset (1366 - 1024)/2 = 171.
    const sCase cases[] = {
        {1920, 1080, 1440, 1080, 240, 0, 1.8f},
        {1280, 1024, 1280, 960, 0, 32, 1.6f},
        {1366, 768, 1024, 768, 171, 0, 1.28f},
    };
    for (const sCase& c : cases)
    {
        // A fresh fixture per case, so each display mode meets a new render system and renderer.
        TearDown();
        SetUp();
        // Set before build, because construction reads the display mode to size the fullscreen
        // back buffer and copies its refresh rate of 75 into the present parameters.
        system->displayMode = sDisplayMode{c.width, c.height, 75, eFormat::x8r8g8b8};
        build("", R"(<main><graphics fullscreen="1"/></main>)");
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_TRUE(graphics->isFullscreen());
        EXPECT_EQ(graphics->getFullscreenWidth(), c.areaWidth);
        EXPECT_EQ(graphics->getFullscreenHeight(), c.areaHeight);
        EXPECT_FLOAT_EQ(graphics->getOffsetX(), c.offsetX);
        EXPECT_FLOAT_EQ(graphics->getOffsetY(), c.offsetY);
        EXPECT_FLOAT_EQ(graphics->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(graphics->getScaleY(), c.scale);
        EXPECT_FALSE(device->params.windowed);
        EXPECT_EQ(device->params.backBufferWidth, c.width);
        EXPECT_EQ(device->params.fullScreenRefreshRate, 75u);
        EXPECT_EQ(device->params.presentationInterval, presentInterval::immediate);
        EXPECT_TRUE(system->placements.back().fullscreen);
        // The screen matrix scales by the same factor and shifts by the area offset, carrying
        // logical coordinates onto the display.
        EXPECT_FLOAT_EQ(graphics->getScreenMatrix()->m[0][0], c.scale);
        EXPECT_FLOAT_EQ(graphics->getScreenMatrix()->m[3][0], c.offsetX);
    }
    // The last case is 1366 x 768; the corners of the drawing area are the corners of the logical screen.
    Vector2 out;
    // The inverse of that matrix: (171 - 171)/1.28 = 0, and on the far corner (1195 - 171)/1.28 =
    // 800 and 768/1.28 = 600.
    graphics->screenToLogical(Vector2(171, 0), out);
    EXPECT_FLOAT_EQ(out.x, 0);
    EXPECT_FLOAT_EQ(out.y, 0);
    graphics->screenToLogical(Vector2(1195, 768), out);
    EXPECT_FLOAT_EQ(out.x, 800);
    EXPECT_FLOAT_EQ(out.y, 600);
}

TEST_F(GraphicsTest, WindowThatDoesNotFitBecomesFullScreen)
{
    // A 1024 by 600 work area cannot hold 600 client rows plus the 20-row top inset, so the
    // renderer goes fullscreen and writes that choice back to the settings.
    system->workAreaWidth = 1024;
    system->workAreaHeight = 600;
    system->insetTop = 20;
    build();
    EXPECT_TRUE(graphics->isFullscreen());
    EXPECT_TRUE(setting("fullscreen"));
    EXPECT_FALSE(device->params.windowed);
}

TEST_F(GraphicsTest, SettingsOutsideWhatAScreenCanBeFallBack)
{
    // A negative width or zero height falls back to 800 by 600, and a sprite count past the limit
    // is clamped to it; vertex capacity stays at four per sprite.
    build("", R"(<main><graphics width="-5" height="0" reserve_sprite_count="4000000000"/></main>)");
    EXPECT_EQ(graphics->getWidth(), 800);
    EXPECT_EQ(graphics->getHeight(), 600);
    EXPECT_EQ(graphics->getReserveSpriteCount(), cGraphics::maxReserveSpriteCount);
    EXPECT_EQ(graphics->getVertexCapacity(), 4 * cGraphics::maxReserveSpriteCount);
}

TEST_F(GraphicsTest, ConstructionFailuresAreReportedWithTheirText)
{
    struct sCase
    {
        // arrange breaks the render system before construction; an empty text means construction
        // must succeed.
        std::function<void(cRecordingRenderSystem&)> arrange;
        String text;
    };
    // The cases cover no render system, no depth-stencil format at all, a single fallback format
    // that is accepted and must then be used for the device, and a refused device creation whose
    // error names the call and the reason.
    const sCase cases[] = {
        {[](cRecordingRenderSystem& s) { s.available = false; }, "Can't create Direct3D."},
        {[](cRecordingRenderSystem& s) { s.depthFormats.clear(); },
         "Default video card dosn't support stensil buffer."},
        {[](cRecordingRenderSystem& s) { s.depthFormats = {eFormat::d24x4s4}; }, ""},
        {[](cRecordingRenderSystem& s) { s.createResult = eResult::notAvailable; },
         "Direct3D function call failed\nCreateDevice(...): refused by the test\n"},
    };
    for (const sCase& c : cases)
    {
        TearDown();
        SetUp();
        // Arranged before the stores and the constructor, so the renderer meets the failure while
        // it is being built.
        c.arrange(*system);
        stores("");
        // Built here rather than through build, whose assertion expects a device to exist.
        String error = errorOf([&] { graphics = std::make_unique<cGraphics>(context); });
        if (c.text.empty())
        {
            EXPECT_EQ(error, "no error");
            EXPECT_EQ(system->lastDevice()->params.autoDepthStencilFormat, eFormat::d24x4s4);
        }
        else
            EXPECT_EQ(error.rfind(c.text, 0), 0u) << error;
    }
}

TEST_F(GraphicsTest, FramePresentsThePreviousFrameAtItsStart)
{
    // The back colour comes from the constants, so the clear line carries it.
    build(R"(<graphics back_color="FF336699"/>)");
    takeCalls();

    // Nothing to close yet, and nothing presented by the first frame.
    graphics->endRender();
    EXPECT_TRUE(takeCalls().empty());
    graphics->beginRender();
    EXPECT_TRUE(graphics->isInFrame());
    // Beginning a frame locks both dynamic buffers over their whole length, 12288 and 98304 bytes.
    EXPECT_EQ(takeCalls(),
              (std::vector<String>{"indexBuffer lock 0 12288 0x2000", "vertexBuffer lock 0 98304 0x2000"}));
    graphics->endRender();
    EXPECT_FALSE(graphics->isInFrame());
    // The scene binds the frame's buffers and the sprite vertex format even when it has no chunk to draw.
    EXPECT_EQ(takeCalls(), (std::vector<String>{"indexBuffer unlock", "vertexBuffer unlock", "clear 0x7 0xFF336699 0 0",
                                                "beginScene", "setIndices buffer 0", "setStreamSource 0 buffer 24",
                                                "setVertexShader 0x142", "endScene"}));
    // The scene has ended but is not presented yet; the present comes at the start of the
    // following beginRender.
    EXPECT_EQ(device->presents, 0);
    graphics->beginRender();
    EXPECT_EQ(takeCalls().front(), "present");
    EXPECT_EQ(device->presents, 1);
    graphics->endRender();

    // The stencil test is left off for what follows the scene.
    device->setRenderState(eRenderState::stencilEnable, 1);
    takeCalls();
    graphics->beginRender();
    graphics->endRender();
    auto calls = takeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "setRenderState stencilEnable 0"), calls.end());

    std::vector<Byte> pixels;
    graphics->beginRender();
    // A presented frame reads back only when the device was keeping frames as it was drawn.
    EXPECT_EQ(device->readPresentedPixels(0, 0, 1, 1, pixels), eResult::invalidCall);
    device->keepPresentedFrames(true);
    graphics->endRender();
    graphics->beginRender();
    ASSERT_TRUE(succeeded(device->readPresentedPixels(0, 0, 1, 1, pixels)));
    // The single pixel of back colour 0xFF336699 reads back as 0x99, 0x66, 0x33, 0xFF, lowest byte
    // of the packed colour first.
    EXPECT_EQ(pixels, (std::vector<Byte>{0x99, 0x66, 0x33, 0xFF}));
    graphics->endRender();
}

TEST_F(GraphicsTest, TriangleDisplayClearsToBlack)
{
    // A six-digit back colour gains a full alpha byte, giving 0xFF336699; with triangle display
    // on, the clear uses opaque black in its place.
    build(R"(<graphics back_color="336699" show_triangles="1"/>)");
    EXPECT_EQ(graphics->getBackColor(), 0xFF336699u);
    takeCalls();
    graphics->beginRender();
    graphics->endRender();
    auto calls = takeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "clear 0x7 0xFF000000 0 0"), calls.end());
}

TEST_F(GraphicsTest, ResetOnRequestSwitchesBetweenWindowAndFullScreen)
{
    build();
    graphics->beginRender();
    graphics->endRender();
    takeCalls();

    // The renderer takes the screen mode from the settings when it resets, so the setting changes
    // before the request.
    settings->setPropertyT("graphics", "fullscreen", true);
    graphics->setNeedReset(true);
    graphics->beginRender();
    auto calls = takeCalls();
    ASSERT_GE(calls.size(), 4u);
    // The frame's buffers go before the reset: a reset needs every video-memory object released.
    EXPECT_EQ(calls[0], "present");
    // The reset comes right after the present of the previous frame, and the fullscreen back
    // buffer takes the recording system's display mode.
    EXPECT_EQ(calls[1], "reset 1920x1080 fullscreen");
    EXPECT_EQ(device->resets, 1);
    EXPECT_FALSE(graphics->isNeedReset());
    EXPECT_TRUE(graphics->isFullscreen());
    EXPECT_TRUE(graphics->isInFrame());
    // The two dynamic buffers are created again after the reset.
    EXPECT_EQ(device->liveObjects[ePool::videoMemory], 2);
    // Every state is set again on the fresh device.
    UInt value = 0;
    device->getRenderState(eRenderState::alphaBlendEnable, value);
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(world.windows().windows[context.hWnd].raised, 2);
    graphics->endRender();

    settings->setPropertyT("graphics", "fullscreen", false);
    graphics->setNeedReset(true);
    graphics->beginRender();
    // Back in a window, the back buffer returns to the 800 by 600 logical size.
    EXPECT_EQ(device->resets, 2);
    EXPECT_FALSE(graphics->isFullscreen());
    EXPECT_TRUE(device->params.windowed);
    EXPECT_EQ(device->params.backBufferWidth, 800u);
    graphics->endRender();
}

TEST_F(GraphicsTest, LeavingFullScreenWaitsForAWindowThatFits)
{
    // The same cramped work area as above: construction ends in fullscreen, and a window cannot be
    // made to fit.
    system->workAreaWidth = 1024;
    system->workAreaHeight = 600;
    system->insetTop = 20;
    build();
    ASSERT_TRUE(graphics->isFullscreen());
    settings->setPropertyT("graphics", "fullscreen", false);
    graphics->setNeedReset(true);
    // Frames keep running while the reset is held back; the request stays pending across both of
    // them.
    for (int frame = 0; frame < 2; ++frame)
    {
        graphics->beginRender();
        EXPECT_TRUE(graphics->isInFrame());
        graphics->endRender();
    }
    EXPECT_EQ(device->resets, 0);
    EXPECT_TRUE(graphics->isNeedReset());
    EXPECT_TRUE(graphics->isFullscreen());
}

TEST_F(GraphicsTest, LostDeviceSkipsFramesUntilItCanBeReset)
{
    build();
    graphics->beginRender();
    graphics->endRender();
    // The next present reports the device lost, which puts the renderer into its lost state.
    device->failures["present"] = {eResult::deviceLost};
    UInt before = world.clock().now;

    // While the device cannot be reset, no frame is entered and nothing is drawn; each skipped
    // frame advances the test clock by 10, so three frames make 30.
    for (int frame = 0; frame < 3; ++frame)
    {
        graphics->beginRender();
        EXPECT_FALSE(graphics->isInFrame());
        takeCalls();
        graphics->endRender();
        EXPECT_TRUE(takeCalls().empty());
    }
    EXPECT_EQ(world.clock().now - before, 30u);
    EXPECT_EQ(device->presents, 0);

    // Once the device allows a reset, the next beginRender resets it and enters the frame, and the
    // frame after that presents.
    device->resettable = true;
    graphics->beginRender();
    EXPECT_TRUE(graphics->isInFrame());
    EXPECT_EQ(device->resets, 1);
    graphics->endRender();
    graphics->beginRender();
    EXPECT_EQ(device->presents, 1);
    graphics->endRender();
}

TEST_F(GraphicsTest, LostDeviceWhileLoadingInFullScreenGoesBackToAWindow)
{
    build("", R"(<main><graphics fullscreen="1"/></main>)");
    // A logic object in its loading state changes how the renderer treats a lost device in
    // fullscreen.
    logic = std::make_unique<cLogic>();
    logic->loading = true;
    graphics->beginRender();
    graphics->endRender();
    world.windows().windows[context.hWnd].minimized = true;
    device->lost = true;
    UInt before = world.clock().now;

    // Minimised and lost while loading: the renderer clears fullscreen in the settings, requests a
    // reset, restores the window and waits 200 on the test clock.
    graphics->beginRender();
    EXPECT_FALSE(graphics->isInFrame());
    EXPECT_FALSE(setting("fullscreen"));
    EXPECT_TRUE(graphics->isNeedReset());
    EXPECT_EQ(world.clock().now - before, 200u);
    EXPECT_FALSE(world.windows().windows[context.hWnd].minimized);
}

TEST_F(GraphicsTest, ResetThatNeverSucceedsEndsInAReport)
{
    build();
    graphics->beginRender();
    graphics->endRender();
    device->lost = true;
    device->resettable = true;
    // Every one of the 100 allowed attempts fails; with a wait of 100 between attempts, the 99
    // gaps make 9900 on the test clock before the error is thrown.
    device->failures["reset"] = std::deque<eResult>(cGraphics::maxResetAttempts, eResult::deviceLost);
    UInt before = world.clock().now;

    String error = errorOf([&] { graphics->beginRender(); });
    EXPECT_EQ(error.rfind("Direct3D function call failed\nReset(...): the device did not come back after 100 "
                          "attempts\nD3DERR_DEVICELOST",
                          0),
              0u)
        << error;
    EXPECT_EQ(world.clock().now - before, 99u * 100u);

    // One attempt short of the limit still comes back.
    TearDown();
    SetUp();
    build();
    graphics->beginRender();
    graphics->endRender();
    device->lost = true;
    device->resettable = true;
    // With one failure fewer, the last allowed attempt succeeds and the frame is entered as usual.
    device->failures["reset"] = std::deque<eResult>(cGraphics::maxResetAttempts - 1, eResult::deviceLost);
    EXPECT_EQ(errorOf([&] { graphics->beginRender(); }), "no error");
    EXPECT_TRUE(graphics->isInFrame());
    graphics->endRender();
}

TEST_F(GraphicsTest, DynamicBuffersFollowTheSpriteCapacity)
{
    // Starting at 256 sprites makes the resize to 1024 a real change: 1024 * 4 = 4096 vertices and
    // 1024 * 6 = 6144 indices.
    build("", R"(<main><graphics reserve_sprite_count="256"/></main>)");
    EXPECT_EQ(graphics->getReserveSpriteCount(), 256u);
    takeCalls();

    graphics->resizeBuffers(1024);
    EXPECT_EQ(graphics->getReserveSpriteCount(), 1024u);
    EXPECT_EQ(graphics->getVertexCapacity(), 4096u);
    EXPECT_EQ(graphics->getIndexCapacity(), 6144u);
    EXPECT_EQ(takeCalls(), (std::vector<String>{"createIndexBuffer 12288 0x208 101 video",
                                                "createVertexBuffer 98304 0x208 0x142 video"}));
    EXPECT_EQ(device->liveObjects[ePool::videoMemory], 2);

    // Any failure in video memory is tried once more in the managed pool.
    device->failures["createIndexBuffer"] = {eResult::fail};
    device->failures["createVertexBuffer"] = {eResult::outOfVideoMemory};
    graphics->resizeBuffers(512);
    EXPECT_EQ(takeCalls(),
              (std::vector<String>{"createIndexBuffer 6144 0x208 101 video", "createIndexBuffer 6144 0x208 101 managed",
                                   "createVertexBuffer 49152 0x208 0x142 video",
                                   "createVertexBuffer 49152 0x208 0x142 managed"}));
    EXPECT_EQ(device->liveObjects[ePool::managed], 2);
    EXPECT_EQ(device->liveObjects[ePool::videoMemory], 0);

    // A capacity asked for inside a frame waits for the next one.
    graphics->beginRender();
    // The buffers are locked during the frame, so the new capacity is stored and applied at the
    // next beginRender.
    graphics->resizeBuffers(64);
    EXPECT_EQ(graphics->getReserveSpriteCount(), 512u);
    graphics->endRender();
    graphics->beginRender();
    EXPECT_EQ(graphics->getReserveSpriteCount(), 64u);
    graphics->endRender();

    // A frame cannot go on without its buffers.
    device->failures["createIndexBuffer"] = {eResult::fail, eResult::outOfMemory};
    EXPECT_EQ(
        errorOf([&] { graphics->resizeBuffers(32); }).rfind("Direct3D function call failed\nCreateIndexBuffer(...)", 0),
        0u);
}

TEST_F(GraphicsTest, DeviceResourcesForTheResourceClasses)
{
    build();
    // The renderer itself is the instance behind the resource interface that resource classes use.
    iGraphicsResources* resources = iGraphicsResources::getInstance();
    ASSERT_EQ(resources, static_cast<iGraphicsResources*>(graphics.get()));
    takeCalls();

    iIndexBuffer* indices = nullptr;
    device->failures["createIndexBuffer"] = {eResult::outOfVideoMemory};
    // 36 indices of 2 bytes make 72; running out of video memory moves the buffer into the managed
    // pool.
    resources->getResource(36, indices, RLT_VIDEOMEM);
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(indices->getSize(), 72u);
    EXPECT_EQ(takeCalls(),
              (std::vector<String>{"createIndexBuffer 72 0x8 101 video", "createIndexBuffer 72 0x8 101 managed"}));
    indices->release();

    iVertexBuffer* vertices = nullptr;
    // 4 vertices of 32 bytes make 128, and the vertex format is kept as given.
    resources->getResource(4, 32, 0x112, vertices, RLT_MANAGED);
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices->getSize(), 128u);
    EXPECT_EQ(vertices->getFormat(), 0x112u);
    vertices->release();

    // Failures other than running out of video memory are not retried, and are reported.
    device->failures["createVertexBuffer"] = {eResult::invalidCall};
    EXPECT_EQ(errorOf([&] {
                  resources->getResource(4, 32, 0x112, vertices, RLT_VIDEOMEM);
              }).rfind("Direct3D function call failed\nCreateVertexBuffer(...)\nD3DERR_INVALIDCALL", 0),
              0u);

    // An empty texture is transparent black.
    iDeviceTexture* texture = nullptr;
    sImageInfo information;
    // No data with an 8 by 8 size makes a blank 32-bit texture with alpha, 8 * 8 * 4 = 256 zero
    // bytes, and its size is written into the information.
    resources->getResource(nullptr, 0, texture, RLT_MANAGED, &information, 8, 8);
    ASSERT_NE(texture, nullptr);
    auto* recorded = dynamic_cast<cRecordingTexture*>(texture);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->format, eFormat::a8r8g8b8);
    EXPECT_EQ(recorded->pool(), ePool::managed);
    EXPECT_TRUE(
        std::all_of(recorded->levels[0].bytes.begin(), recorded->levels[0].bytes.end(), [](Byte b) { return b == 0; }));
    EXPECT_EQ(recorded->levels[0].bytes.size(), 256u);
    EXPECT_EQ(information.width, 8u);
    texture->release();

    device->failures["createTexture"] = {eResult::outOfMemory};
    EXPECT_EQ(errorOf([&] {
                  resources->getResource(nullptr, 0, texture, RLT_MANAGED, nullptr, 8, 8);
              }).rfind("Direct3D function call failed\nCreateTexture(...)", 0),
              0u);
    // Bytes in no known image format make the image loader fail, and the failure is reported under
    // its call name.
    const Byte unknown[] = {1, 2, 3, 4};
    const ULong size = sizeof(unknown);
    EXPECT_EQ(errorOf([&] {
                  resources->getResource(unknown, size, texture, RLT_MANAGED, nullptr, 0, 0);
              }).rfind("Direct3D function call failed\nD3DXCreateTextureFromFileInMemoryEx(...)", 0),
              0u);

    // A shader is made from two tokens; the returned handle has its low bit set, and releasing it
    // removes the device's only shader.
    const UInt tokens[] = {0xFFFE0101u, 0x0000FFFFu};
    SHADER shader = 0;
    resources->getResource(tokens, 2, shader);
    EXPECT_EQ(shader & 1u, 1u);
    EXPECT_EQ(device->shaders.count(shader), 1u);
    resources->releaseResource(shader);
    EXPECT_TRUE(device->shaders.empty());
}

TEST_F(GraphicsTest, LightTablesComeFromTheConstants)
{
    // Two light tables are configured but only lights0 is given, so the second table stays empty.
    // Ambient and diffuse are hex in alpha, red, green, blue order, each byte divided by 255.
    build(R"(<lightConfig count="2"/>
             <lights0 count="2" ambient="80402010" light_0_type="3" light_0_direction="0,1,0"
                      light_0_diffuse="FFFF8000" light_0_range="100.5" light_1_position="1;2;3"/>)");
    const auto& tables = graphics->getLightTables();
    ASSERT_EQ(tables.size(), 2u);
    ASSERT_EQ(tables[0].lights.size(), 2u);
    EXPECT_TRUE(tables[1].lights.empty());
    EXPECT_FLOAT_EQ(tables[0].ambient.a, 0x80 / 255.0f);
    EXPECT_FLOAT_EQ(tables[0].ambient.r, 0x40 / 255.0f);
    const sLight& first = tables[0].lights[0];
    EXPECT_EQ(first.type, 3u);
    EXPECT_FLOAT_EQ(first.diffuse.g, 0x80 / 255.0f);
    EXPECT_FLOAT_EQ(first.range, 100.5f);
    // Stored with y turned and (approximately) normalised.
    EXPECT_NEAR(first.direction.x, 0.0f, 1e-6f);
    EXPECT_NEAR(first.direction.y, -1.0f, 0.01f);
    EXPECT_NEAR(first.direction.z, 0.0f, 1e-6f);
    const sLight& second = tables[0].lights[1];
    // The second light gives only a position, written with semicolons; its type and direction stay
    // zero.
    EXPECT_EQ(second.type, 0u);
    EXPECT_EQ(second.position, Vector3(1, 2, 3));
    EXPECT_EQ(second.direction, Vector3(0, 0, 0));

    // (3,4,0) has length 5, so the exact normal is (0.6, 0.8, 0); the approximation lands within
    // 0.01 of it.
    Vector3 normal = cGraphics::approximateNormal(Vector3(3, 4, 0));
    EXPECT_NEAR(normal.x, 0.6f, 0.01f);
    EXPECT_NEAR(normal.y, 0.8f, 0.01f);
}

TEST_F(GraphicsTest, AResetReadsTheLightsAgainAndKeepsADirectionItCannotRead)
{
    build(R"(<lightConfig count="1"/>
             <lights0 count="3" light_0_direction="0,1,0" light_1_direction="0,0,2" light_2_direction="1,0,0"/>)");
    // Between the two reads: one direction is gone, one can no longer be read, one changed.
    world.writeConstants(R"(<lightConfig count="1"/>
             <lights0 count="3" light_1_direction="north" light_2_direction="0,-3,0"/>)");
    world.reloadConstants();
    graphics->setNeedReset(true);
    graphics->beginRender();
    graphics->endRender();
    ASSERT_EQ(device->resets, 1);

    const auto& lights = graphics->getLightTables()[0].lights;
    ASSERT_EQ(lights.size(), 3u);
    // Lights 0 and 1 keep their earlier directions, (0,-1,0) and (0,0,2) normalised to (0,0,1);
    // light 2 becomes (0,3,0) once y is turned, normalised to (0,1,0).
    const Vector3 expected[] = {{0, -1, 0}, {0, 0, 1}, {0, 1, 0}};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(lights[i].direction.x, expected[i].x, 0.01f);
        EXPECT_NEAR(lights[i].direction.y, expected[i].y, 0.01f);
        EXPECT_NEAR(lights[i].direction.z, expected[i].z, 0.01f);
    }
}

TEST_F(GraphicsTest, ShutDownSavesTheScreenModeAndCapacity)
{
    build("", R"(<main><graphics fullscreen="1" reserve_sprite_count="300"/></main>)");
    // Resizing to 2048 replaces the 300 read at start; destroying the renderer writes the current
    // mode and sprite count back to the settings.
    graphics->resizeBuffers(2048);
    graphics.reset();
    Bool fullscreen = false;
    UInt sprites = 0;
    settings->getPropertyT("graphics", "fullscreen", fullscreen);
    settings->getPropertyT("graphics", "reserve_sprite_count", sprites);
    EXPECT_TRUE(fullscreen);
    EXPECT_EQ(sprites, 2048u);
    // Every device object went with the renderer.
    EXPECT_EQ(device->liveObjects[ePool::videoMemory], 0);
    EXPECT_EQ(device->liveObjects[ePool::managed], 0);
}

// Collects each download callback result, one entry per finished request; a null entry means no
// texture was made.
std::vector<cTexture*> downloaded;

// Download callback: the result is taken as a texture pointer, and the second argument is unused.
void receiveDownload(void* result, void*)
{
    downloaded.push_back(static_cast<cTexture*>(result));
}

TEST_F(GraphicsTest, DownloadedPicturesBecomeTexturesWhileTheRendererLives)
{
    build();
    downloaded.clear();
    // The network is forced to look alive to the loader, and the override is cleared at the end of
    // the test.
    network().overrideNetworkAlive(true);
    const std::vector<Byte> png = Fixtures::makePng(std::vector<Byte>(2 * 2 * 4, 0xFF), 2, 2, ePngPixels::rgba);
    // The loopback server answers /page with HTML and every other path with a 2 by 2 opaque white
    // PNG.
    loopback::cHttpServer server([&](const String& request) {
        const String body = request.rfind("GET /page", 0) == 0 ? String("<html>") : String(png.begin(), png.end());
        return loopback::cHttpServer::response("200 OK", body);
    });
    auto loader = std::make_unique<cUrlLoader>(createHttpTransport());
    int requester = 0;
    loader->addRequest(server.url("/picture.png"), &requester, &receiveDownload, true);
    loader->addRequest(server.url("/page"), &requester, &receiveDownload, true);
    // Polls the loader until both callbacks have run.
    ASSERT_TRUE(loopback::waitFor([&] {
        loader->update(0.01f);
        return downloaded.size() == 2;
    }));
    // The picture is a nameless texture over an atlas of its own; the page is nothing.
    ASSERT_EQ(std::count(downloaded.begin(), downloaded.end(), nullptr), 1);
    cTexture* texture = downloaded[0] != nullptr ? downloaded[0] : downloaded[1];
    ASSERT_NE(texture->getAtlas(), nullptr);
    EXPECT_TRUE(texture->isFrameFound());
    EXPECT_EQ(texture->getAtlas()->getImageWidth(), 2u);
    EXPECT_NE(texture->getDeviceTexture(), nullptr);
    // Releasing the test's reference and freeing released resources leaves nothing of the texture
    // in the cache.
    texture->release();
    cache->freeReleasedResources();

    // Without the renderer there is nobody to make textures.
    graphics.reset();
    downloaded.clear();
    loader->addRequest(server.url("/picture.png"), &requester, &receiveDownload, true);
    ASSERT_TRUE(loopback::waitFor([&] {
        loader->update(0.01f);
        return downloaded.size() == 1;
    }));
    // The same picture now yields null, because no renderer exists to make it into a texture.
    EXPECT_EQ(downloaded[0], nullptr);
    loader.reset();
    network().overrideNetworkAlive(std::nullopt);
}

TEST(GraphicsColors, PackingRoundsAndClamps)
{
    // Components are scaled by 255, rounded and clamped: 1 gives 0xFF, 0.5 gives 127.5 rounded to
    // 0x80, and alpha 2 clamps to 0xFF; packed as alpha, red, green, blue.
    EXPECT_EQ(cGraphics::packColor(DXColor(1.0f, 0.5f, 0.0f, 2.0f)), 0xFFFF8000u);
    // -1 clamps to 0, 0.2 * 255 = 51 = 0x33, 0.999 * 255 = 254.7 rounds to 0xFF, and alpha 0.5
    // gives 0x80, so the result is 0x800033FF.
    EXPECT_EQ(cGraphics::packColor(DXColor(-1.0f, 0.2f, 0.999f, 0.5f)), 0x80003300u | 0xFFu);
    // Unpacking and then packing gives back the same value, so every byte survives the trip
    // through floats.
    EXPECT_EQ(cGraphics::packColor(cGraphics::unpackColor(0x12345678u)), 0x12345678u);
}

} // namespace

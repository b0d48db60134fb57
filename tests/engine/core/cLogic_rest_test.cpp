// The frame driver with the renderer on the recording device: a frame that shows what the screen shows already is
// neither drawn nor presented, anything that moves still draws every frame, and a frame that differs in a small
// area only is drawn in that area.
#include "engine/Ui/cControl.h"
#include "engine/core/cEngine.h"
#include "engine/core/cLogic.h"
#include "engine/core/cScavenger.h"
#include "engine/core/cSleepingTask.h"
#include "engine/core/iFramePass.h"
#include "engine/graphics/cFrameDamage.h"
#include "engine/particles/CEffectFile.h"
#include "engine/particles/CEmitter.h"
#include "engine/particles/CLayerState.h"
#include "engine/particles/CLayerTemplate.h"
#include "engine/particles/CMeshSet.h"
#include "engine/particles/CParticle.h"
#include "engine/particles/CParticleLibrary.h"
#include "engine/particles/CParticleQuads.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/resources/cTexture.h"
#include "engine/xml/cXML.h"
#include "platform/null/cRecordingDevice.h"
#include "tests/engine/Ui/uiFixture.h"
#include "tests/engine/particles/effectFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace
{

class RestingFrameTest : public cUiFixture
{
protected:
    void SetUp() override
    {
        start();
        picture = std::make_unique<cControl>(nullptr);
        picture->setPicture("ui/white.png");
        picture->setPosition(Vector2(10, 20));
        picture->setSize(Vector2(8, 8));
        picture->show();
    }
    void TearDown() override { picture.reset(); }

    // Runs frames, each after the change for its number, and writes "P" for a frame that drew and presented a new
    // picture, "." for one that rested.
    String run(Int count, const std::function<void(Int)>& change = {})
    {
        String marks;
        for (Int i = 0; i < count; ++i)
        {
            if (change)
                change(i);
            world.runFrames(1);
            marks += logic->lastFramePresented ? "P" : ".";
        }
        return marks;
    }

    // Writes the particle effect "fx/glow.xml" at (30, 40), whose one emitter gives ten particles a second.
    void writeGlowEffect()
    {
        const NovaFixtures::Bytes bytes = NovaFixtures::SteadyEmitterFile("Glow");
        world.writeData("fx/glow.nova", std::vector<Byte>(bytes.begin(), bytes.end()));
        world.writeData("fx/glow.xml", R"(<Effect position="30,40" nova_file="fx/glow.nova" Visible="1" Enable="1"/>)");
    }

    std::unique_ptr<cControl> picture;
};

// With a particle effect "fx/glow.xml" at (30, 40) whose one emitter gives ten particles a second.
class RestingEffectTest : public RestingFrameTest
{
protected:
    void SetUp() override
    {
        writeGlowEffect();
        RestingFrameTest::SetUp();
    }
};

} // namespace

TEST_F(RestingFrameTest, AStillScreenIsDrawnOnceAndPresentedOnce)
{
    EXPECT_EQ(run(8), "P.......");
    // The drawn frame is presented at the start of the next one; the frames after it present nothing.
    EXPECT_EQ(device->presents, 1);
    const auto drawsBefore = device->draws.size();
    EXPECT_EQ(run(20), String(20, '.'));
    EXPECT_EQ(device->draws.size(), drawsBefore);
    EXPECT_EQ(device->presents, 1);
}

TEST_F(RestingFrameTest, WhatChangesOnTheScreenDrawsEveryFrame)
{
    struct sCase
    {
        const char* what;
        std::function<void(cControl&, Int)> change;
    } cases[] = {
        {"position", [](cControl& c, Int i) { c.setPosition(Vector2(11.0f + static_cast<Float>(i), 20)); }},
        {"colour", [](cControl& c, Int i) { c.setColor(DXColor(1, 1.0f / static_cast<Float>(i + 2), 1, 1)); }},
        {"alpha", [](cControl& c, Int i) { c.setAlpha(1.0f / static_cast<Float>(i + 2)); }},
        {"angle", [](cControl& c, Int i) { c.setAngle(0.1f * static_cast<Float>(i + 1)); }},
        {"picture", [](cControl& c, Int i) { c.setPicture(i % 2 == 0 ? "ui/other.png" : "ui/white.png"); }},
        {"shown", [](cControl& c, Int i) { i % 2 == 0 ? c.hide() : c.show(); }},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        run(3);
        const Int presents = device->presents;
        EXPECT_EQ(run(6, [&](Int i) { c.change(*picture, i); }), "PPPPPP");
        // Each changed frame is presented at the start of the next; the last one's present needs no new picture.
        EXPECT_EQ(run(4), "....");
        EXPECT_EQ(device->presents, presents + 6);
        picture->setPosition(Vector2(10, 20));
        picture->setColor(DXColor(1, 1, 1, 1));
        picture->setAlpha(1);
        picture->setAngle(0);
        picture->setPicture("ui/white.png");
        picture->show();
    }
}

TEST_F(RestingFrameTest, AFadeDrawsUntilItEnds)
{
    run(3);
    picture->hide();
    run(3);
    picture->showTransparently();
    String marks;
    for (Int i = 0; i < 600 && picture->getFadeState() != 0; ++i)
        marks += run(1);
    ASSERT_EQ(picture->getFadeState(), 0);
    ASSERT_GT(marks.size(), 2u);
    EXPECT_EQ(marks, String(marks.size(), 'P'));
    EXPECT_EQ(run(3), "...");
}

TEST_F(RestingFrameTest, WhatCannotChangeAPixelMovesWithoutANewPicture)
{
    // The fixture's picture (10..18, 20..28) is a mask here: it marks the stencil and draws no colour. A second
    // picture of the same size under the given render type moves a pixel a frame, right or down.
    constexpr UInt maskOnly = 0x2004, stencilTest = 0x8, clearThenTest = 0x18, noColour = 0x2000;
    picture->setRenderType(maskOnly);
    struct sCase
    {
        const char* what;
        UInt renderType;
        Float x, y;
        Bool down;
        const char* marks;
    } cases[] = {
        {"tested, far from the mask", stencilTest, 200, 200, false, "......"},
        {"tested, crossing the mask", stencilTest, 6, 20, false, "PPPPPP"},
        {"tested, overlapping the mask by one column", stencilTest, 17, 14, true, "PPPPPP"},
        // A pixel of margin: it rests from the frame after the one that took it past the margin.
        {"tested, leaving the mask", stencilTest, 17, 20, false, "PPP..."},
        {"tested after a stencil clear, over where the mask was", clearThenTest, 6, 20, false, "......"},
        {"no colour, no mask", noColour, 6, 20, false, "......"},
        {"a mask of its own", maskOnly, 200, 200, false, "PPPPPP"},
        {"plain", 0, 200, 200, false, "PPPPPP"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        cControl moving(nullptr);
        moving.setPicture("ui/other.png");
        moving.setRenderType(c.renderType);
        moving.setDeep(1);
        moving.setSize(Vector2(8, 8));
        moving.setPosition(Vector2(c.x, c.y));
        moving.show();
        run(3);
        EXPECT_EQ(run(6,
                      [&](Int i) {
                          const Float step = static_cast<Float>(i + 1);
                          moving.setPosition(c.down ? Vector2(c.x, c.y + step) : Vector2(c.x + step, c.y));
                      }),
                  c.marks);
    }
}

TEST_F(RestingEffectTest, AParticleEffectDrawsWhileItShowsParticles)
{
    Engine::cNovaEffect effect(nullptr, "fx/glow.xml");
    ASSERT_NE(effect.getEmitter(), nullptr);
    effect.show();
    UI::insertProcess(&effect);
    // Waiting out its start delay, the effect has no particle: the frame that sends its placement is drawn, the
    // next one is kept, then the screen rests.
    effect.setStartDelay(0.5f);
    effect.play(false, 0, nullptr, nullptr);
    EXPECT_EQ(run(6), "PP....");
    run(60);
    ASSERT_GT(effect.getEmitter()->GetNumParticles(), 0);
    EXPECT_EQ(run(5), "PPPPP");
    // Particles drawn with alpha 0 leave no mark.
    effect.setAlpha(0);
    EXPECT_EQ(run(4), "P...");
    effect.setAlpha(1);
    EXPECT_EQ(run(3), "PPP");
    UI::eraseProcess(&effect);
}

TEST_F(RestingFrameTest, AWindowMessageOrAnOwedRedrawDrawsTheNextFrame)
{
    run(3);
    for (Platform::eMessage type : {Platform::eMessage::Expose, Platform::eMessage::MouseMove, Platform::eMessage::Size,
                                    Platform::eMessage::KeyDown})
    {
        SCOPED_TRACE(static_cast<Int>(type));
        Platform::sMessage message;
        message.window = context.hWnd;
        message.type = type;
        windowProcedure(message);
        EXPECT_EQ(run(3), "P..");
    }
    logic->redrawPending = true;
    EXPECT_EQ(run(3), "P..");
}

TEST_F(RestingFrameTest, ATextureMadeAfterTheLastFrameDrawsTheNextOne)
{
    run(3);
    // A texture may be made where a freed one was, with other pixels under the same address.
    cTexture* other = cache->getTexture("ui/other.png");
    EXPECT_EQ(run(2), "P.");
    other->release();
}

TEST_F(RestingFrameTest, ARestingFrameLeavesTheViewsRunning)
{
    Int processed = 0;
    struct cCounter : cView
    {
        explicit cCounter(Int& count) : cView(nullptr), count(count) {}
        void process() override { ++count; }
        Int& count;
    } counter(processed);
    UI::insertProcess(&counter);
    EXPECT_EQ(run(10), "P.........");
    EXPECT_EQ(processed, 10);
    UI::eraseProcess(&counter);
}

TEST_F(RestingFrameTest, ALoadsFreedMemoryGoesBackOnceTheScreenRests)
{
    // Frames that move the picture while loading, then frames after the load, the first ones still moving it: the
    // marks of the frames after the load, with "R" after the frame that gave memory back. The device gives back its
    // compiler's memory in that same frame, and the documents the memory a deleted one left for the next load.
    struct sCase
    {
        const char* what;
        Int loadingFrames;
        Int movingFramesAfter;
        Int framesAfter;
        String marks;
    } cases[] = {
        {"no load", 0, 0, 4, "...."},
        {"a load, then a still screen", 3, 0, 4, ".R..."},
        {"a load, then a moving screen that rests", 3, 5, 8, "PPPPP.R.."},
        {"a load, then a screen still moving many frames later", 2, 125, 122, String(120, 'P') + "R" + String(2, 'P')},
    };
    Int step = 0;
    auto move = [&](Int) { picture->setPosition(Vector2(10.0f + static_cast<Float>(++step % 2), 20)); };
    auto compilerReleases = [&] { return std::ranges::count(device->calls, String("releaseCompilerMemory")); };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        run(4);
        {
            const String text = "<screen><button/><label text='a label'/></screen>";
            cXML document;
            String error;
            ASSERT_TRUE(cXML::readFromMemory(error, &document, text.data(), static_cast<UInt>(text.size())));
        }
        const Int before = world.system().freedMemoryReturns;
        const auto releasesBefore = compilerReleases();
        logic->loading = true;
        run(c.loadingFrames, move);
        EXPECT_EQ(world.system().freedMemoryReturns, before);
        logic->loading = false;
        String marks;
        for (Int i = 0; i < c.framesAfter; ++i)
        {
            const Int returns = world.system().freedMemoryReturns;
            const auto releases = compilerReleases();
            marks += run(1, i < c.movingFramesAfter ? std::function<void(Int)>(move) : nullptr);
            if (world.system().freedMemoryReturns != returns)
                marks += "R";
            EXPECT_EQ(compilerReleases() - releases, world.system().freedMemoryReturns - returns) << "frame " << i;
        }
        EXPECT_EQ(marks, c.marks);
        EXPECT_EQ(world.system().freedMemoryReturns, before + (c.loadingFrames > 0 ? 1 : 0));
        EXPECT_EQ(compilerReleases(), releasesBefore + (c.loadingFrames > 0 ? 1 : 0));
        EXPECT_EQ(cXmlNode::returnKeptMemory() > 0, c.loadingFrames == 0);
    }
}

namespace
{

// Frames drawn in part: each run frame's draws as the area they were limited to, "whole" for none.
class PartialFrameTest : public RestingFrameTest
{
protected:
    // One line per frame that drew: the scissor of its draws when they all share it, else "mixed".
    String scissorsOf(const std::function<void()>& change)
    {
        const auto first = device->draws.size();
        change();
        world.runFrames(1);
        if (device->draws.size() == first)
            return "rested";
        const auto& scissor = device->draws[first].scissor;
        for (auto i = first; i < device->draws.size(); ++i)
            if (device->draws[i].scissor != scissor)
                return "mixed";
        if (!scissor)
            return "whole";
        return std::to_string(scissor->x) + "," + std::to_string(scissor->y) + " " + std::to_string(scissor->width) +
               "x" + std::to_string(scissor->height);
    }
    // Brings the screen to rest, then moves the picture one pixel right and back until frames are drawn in part.
    void startDrawingInPart()
    {
        run(3);
        picture->setPosition(Vector2(11, 20));
        run(1);
        picture->setPosition(Vector2(10, 20));
        run(2);
    }
};

} // namespace

TEST_F(PartialFrameTest, AMovingPictureIsDrawnWithinItsOldAndNewPlaces)
{
    run(3);
    // The first frame that could be drawn in part is drawn whole: the picture it would build on was not kept.
    EXPECT_EQ(scissorsOf([&] { picture->setPosition(Vector2(11, 20)); }), "whole");
    EXPECT_EQ(device->calls.back(), "endScene");
    EXPECT_TRUE(device->keepFrames);
    // From there on, around the old and the new place: the picture of 8 x 8 about its centre at (11, 20) covers
    // 7..15 x 16..24, at (12, 20) 8..16; shifted half a pixel for pixel centres, with two pixels of margin.
    EXPECT_EQ(scissorsOf([&] { picture->setPosition(Vector2(12, 20)); }), "4,13 14x13");
    EXPECT_EQ(scissorsOf([&] { picture->setPosition(Vector2(12, 60)); }), "5,13 13x53");
    EXPECT_EQ(scissorsOf([] {}), "rested");
    EXPECT_EQ(device->presents, 4);
    // A frame drawn in part clears only its area, then lifts the limit.
    const auto calls = device->calls.size();
    EXPECT_EQ(scissorsOf([&] { picture->setAlpha(0.5f); }), "5,53 13x13");
    std::vector<String> frame(device->calls.begin() + static_cast<std::ptrdiff_t>(calls), device->calls.end());
    const auto limit = std::find(frame.begin(), frame.end(), "setScissorRect 5 53 13 13");
    const auto clear = std::find_if(frame.begin(), frame.end(), [](const String& c) { return c.starts_with("clear"); });
    ASSERT_NE(limit, frame.end());
    EXPECT_LT(limit, clear);
    EXPECT_EQ(frame.back(), "setScissorRect off");
    EXPECT_FALSE(device->scissor);
}

TEST_F(PartialFrameTest, OnlyWhatMayReachTheAreaIsSentToTheDevice)
{
    // A second picture beside the moving one, whose area is 3,13 14x13 (x 3..16, y 13..25): each draw of the frame
    // as its texture's file and its triangles.
    struct sCase
    {
        const char* texture;
        Vector2 place;
        const char* draws;
    } cases[] = {
        {"ui/white.png", Vector2(300, 300), "white 2"},
        {"ui/other.png", Vector2(300, 300), "white 2"},
        // Its box (two pixels of margin around 18.5..26.5) starts in the area's last column.
        {"ui/white.png", Vector2(23, 20), "white 4"},
        {"ui/other.png", Vector2(23, 20), "white 2, other 2"},
        // Its box starts where the area ends.
        {"ui/white.png", Vector2(24, 20), "white 2"},
        {"ui/other.png", Vector2(24, 20), "white 2"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.texture) + " at " + std::to_string(c.place.x) + "," + std::to_string(c.place.y));
        cControl other(nullptr);
        other.setPicture(c.texture);
        other.setPosition(c.place);
        other.setSize(Vector2(8, 8));
        other.show();
        startDrawingInPart();
        const auto first = device->draws.size();
        ASSERT_EQ(scissorsOf([&] { picture->setPosition(Vector2(11, 20)); }), "3,13 14x13");
        const Platform::iDeviceTexture* white = device->draws[first].texture;
        String draws;
        for (auto i = first; i < device->draws.size(); ++i)
            draws += String(draws.empty() ? "" : ", ") + (device->draws[i].texture == white ? "white " : "other ") +
                     std::to_string(device->draws[i].primitiveCount);
        EXPECT_EQ(draws, c.draws);
        other.hide();
        picture->setPosition(Vector2(10, 20));
        run(2);
    }
}

TEST_F(PartialFrameTest, AChangeThatIsNotLocalDrawsTheWholeFrame)
{
    struct sCase
    {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"an owed redraw", [&] { graphics->requestRedraw(); }},
        {"a window exposed",
         [&] {
             Platform::sMessage message;
             message.window = context.hWnd;
             message.type = Platform::eMessage::Expose;
             windowProcedure(message);
         }},
        {"a texture made", [&] { cache->getTexture("ui/other.png")->release(); }},
        {"a device reset", [&] { graphics->setNeedReset(true); }},
        {"a change over most of the screen",
         [&] {
             picture->setSize(Vector2(700, 500));
             picture->setPosition(Vector2(400, 300));
         }},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        startDrawingInPart();
        ASSERT_EQ(scissorsOf([&] { picture->setPosition(Vector2(11, 20)); }), "3,13 14x13");
        EXPECT_EQ(scissorsOf([&] {
                      picture->setPosition(Vector2(10, 20));
                      c.change();
                  }),
                  "whole");
        picture->setSize(Vector2(8, 8));
        run(2);
    }
}

namespace
{

// Frames drawn in part beside the steady effect "fx/glow.xml" at (30, 40), whose particles are squares of 128 pixels;
// the fixture's picture stands far from it, at (600, 400).
class PartialEffectTest : public PartialFrameTest
{
protected:
    void SetUp() override
    {
        writeGlowEffect();
        PartialFrameTest::SetUp();
        picture->setPosition(Vector2(600, 400));
        effect = std::make_unique<Engine::cNovaEffect>(nullptr, "fx/glow.xml");
        effect->show();
        UI::insertProcess(effect.get());
        effect->play(false, 0, nullptr, nullptr);
        run(60);
    }
    void TearDown() override
    {
        UI::eraseProcess(effect.get());
        effect.reset();
        PartialFrameTest::TearDown();
    }

    NovaParticles::CEmitter& emitter() const { return *effect->getEmitter(); }
    // The back-buffer pixels the effect's particles cover as they are now, held to the screen.
    cFrameDamage::sBox particlePixels() const
    {
        NovaParticles::SQuadBounds bounds;
        EXPECT_TRUE(emitter().GetVisibleBounds(bounds));
        EXPECT_FALSE(bounds.IsEmpty());
        auto held = [](Float value, Int limit) { return std::clamp(static_cast<Int>(value), 0, limit); };
        return {held(std::floor(bounds.low[0]), 800), held(std::floor(bounds.low[1]), 600),
                held(std::ceil(bounds.high[0]), 800), held(std::ceil(bounds.high[1]), 600)};
    }

    std::unique_ptr<Engine::cNovaEffect> effect;
};

Bool holds(const Platform::sPixelRect& area, const cFrameDamage::sBox& box)
{
    return area.x <= box.left && area.y <= box.top && area.x + area.width >= box.right &&
           area.y + area.height >= box.bottom;
}

} // namespace

TEST_F(PartialEffectTest, AnEffectIsDrawnWhereItsParticlesAreAndWere)
{
    ASSERT_GT(emitter().GetNumParticles(), 0);
    // The picture's box of 8 x 8 about (600, 400).
    const cFrameDamage::sBox still{596, 396, 604, 404};
    NovaParticles::CParticle* moved = nullptr;
    for (Int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        const cFrameDamage::sBox was = particlePixels();
        // One particle jumps far to the right, and back a frame later: the frame after the jump draws where it
        // was as well, so it leaves no trail.
        if (i == 3)
        {
            moved = emitter().GetLayerState(0).head;
            moved->position[0] += 300;
        }
        else if (i == 4)
            moved->position[0] -= 300;
        const auto first = device->draws.size();
        world.runFrames(1);
        ASSERT_TRUE(logic->lastFramePresented);
        ASSERT_GT(device->draws.size(), first);
        const std::optional<Platform::sPixelRect> area = device->draws[first].scissor;
        ASSERT_TRUE(area.has_value());
        for (auto k = first; k < device->draws.size(); ++k)
            EXPECT_EQ(device->draws[k].scissor, area);
        EXPECT_TRUE(holds(*area, was));
        EXPECT_TRUE(holds(*area, particlePixels()));
        // The jumped particle's place of the frame before lies well outside the particles' box now.
        if (i == 4)
        {
            EXPECT_GT(was.right, particlePixels().right + 100);
        }
        EXPECT_FALSE(area->x < still.right && still.left < area->x + area->width && area->y < still.bottom &&
                     still.top < area->y + area->height);
    }
}

TEST_F(PartialEffectTest, AnEffectOverMostOfTheScreenOrOfNoKnownExtentIsDrawnWhole)
{
    NovaParticles::CMeshReference mesh(nullptr);
    NovaParticles::CParticle* meshed = nullptr;
    struct sCase
    {
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
    } cases[] = {
        {"particles eight times the size", [&] { effect->setNovaScale(8); }, [&] { effect->setNovaScale(1); }},
        {"a particle with a mesh",
         [&] {
             if (meshed == nullptr)
             {
                 meshed = emitter().GetLayerState(0).head;
                 meshed->mesh = &mesh;
             }
         },
         [&] {
             meshed->mesh = nullptr;
             meshed = nullptr;
         }},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        run(2);
        ASSERT_NE(scissorsOf([] {}), "whole");
        for (Int i = 0; i < 4; ++i)
            EXPECT_EQ(scissorsOf(c.change), "whole") << "frame " << i;
        c.undo();
        run(2);
        EXPECT_NE(scissorsOf([] {}), "whole");
    }
}

namespace
{

// The steps of one frame as the driver takes them: each probe writes its step, and the device's draws are written
// where they fall between the steps.
class cFrameSteps
{
public:
    explicit cFrameSteps(Platform::cRecordingDevice& device) : m_device(device), m_draws(device.draws.size()) {}
    void step(const String& name)
    {
        noteDevice();
        steps.push_back(name);
    }
    void noteDevice()
    {
        if (m_device.draws.size() != m_draws)
            steps.push_back("draw");
        m_draws = m_device.draws.size();
    }
    std::vector<String> steps;

private:
    Platform::cRecordingDevice& m_device;
    std::size_t m_draws;
};

cFrameSteps* frameSteps = nullptr;

struct cStepPass : iFramePass
{
    void framePass() override { frameSteps->step("pass"); }
};

struct cStepView : cView
{
    cStepView() : cView(nullptr) {}
    void process() override { frameSteps->step("process"); }
    void absoluteProcess() override { frameSteps->step("absolute"); }
};

struct cFadingView : cView
{
    cFadingView() : cView(nullptr) { m_transparencyState = 1; }
    void changeTransparency() override { frameSteps->step("fade"); }
};

struct cDiscardedView : cView
{
    cDiscardedView() : cView(nullptr) {}
    ~cDiscardedView() noexcept(false) override { frameSteps->step("deleted"); }
};

} // namespace

// One frame of the driver, step by step: the passes of the upper areas (the modal layer's among them) run before
// the input and again after the views, so what the frame changed is settled before it is drawn; the views, their
// fades, the delayed callbacks and the program's own callback run before the drawing; the views discarded during
// the frame go after it.
TEST_F(RestingFrameTest, AFrameTakesItsStepsInOrder)
{
    run(2);
    cFrameSteps steps(*device);
    frameSteps = &steps;
    cStepPass pass;
    logic->addFramePass(&pass);
    cStepView view;
    UI::insertProcess(&view);
    UI::insertAbsoluteProcess(&view);
    cFadingView fading;
    UI::getTransparenty().insert(&fading);
    auto* task = new cSleepingTask(
        0, [](void*) { frameSteps->step("delayed"); }, nullptr);
    cSleepingTask::getSet().insert(task);
    logic->setUserCallback([] { frameSteps->step("callback"); });
    discard(new cDiscardedView);
    // The picture moves, so the frame draws.
    picture->setPosition(Vector2(12, 20));

    world.runFrames(1);
    steps.noteDevice();
    EXPECT_EQ(steps.steps, (std::vector<String>{"pass", "absolute", "process", "fade", "delayed", "callback", "pass",
                                                "draw", "deleted"}));

    logic->setUserCallback(nullptr);
    UI::getTransparenty().erase(&fading);
    UI::eraseProcess(&view);
    UI::eraseAbsoluteProcess(&view);
    logic->removeFramePass(&pass);
    world.runFrames(1);
    frameSteps = nullptr;
}

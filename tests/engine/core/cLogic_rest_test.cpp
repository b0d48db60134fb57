// The frame driver with the renderer on the recording device: a frame that shows what the screen shows already is
// neither drawn nor presented, and anything that moves still draws every frame.
#include "engine/Ui/cControl.h"
#include "engine/core/cEngine.h"
#include "engine/core/cLogic.h"
#include "engine/resources/cTexture.h"
#include "tests/engine/Ui/uiFixture.h"

#include <gtest/gtest.h>

#include <functional>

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

    std::unique_ptr<cControl> picture;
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

/*
 * Tests for cMoveZoomEffect. The effect flies to a target and zooms from its base size up to
 * MiddleSize and back, and the largest size comes exactly half-way in time. The arrival callback
 * runs once, on the frame that lands, and it may discard the effect. The fixture keeps a shown,
 * enabled screen as parent, and makeEffect builds each effect from XML keys. The global arrivals
 * counter is reset in SetUp and per case.
 */
#include "src/Effects/cMoveZoomEffect.h"

#include "tests/src/Effects/effectsCacheFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Global so the plain-function callbacks can count arrivals.
Int arrivals = 0;
void onArrived(cDynamicControl<cPicture>*)
{
    ++arrivals;
}
void discardOnArrival(cDynamicControl<cPicture>* effect)
{
    ++arrivals;
    // Removes the effect from inside its own arrival, so later checks must go by serial rather
    // than pointer.
    discard(effect);
}

class MoveZoomTest : public cEffectsCacheFixture
{
protected:
    void SetUp() override
    {
        cEffectsCacheFixture::SetUp();
        arrivals = 0;
        startWith("");
        screen = std::make_unique<cView>(nullptr);
        screen->show();
        screen->enable();
    }
    void TearDown() override
    {
        screen.reset();
        cEffectsCacheFixture::TearDown();
    }
    cMoveZoomEffect* makeEffect(const String& keys)
    {
        auto* effect = new cMoveZoomEffect(screen.get());
        effect->loadXML(node("<Fly Visible=\"1\" Enable=\"1\" " + keys + "/>"));
        return effect;
    }
    std::unique_ptr<cView> screen;
};

} // namespace

TEST_F(MoveZoomTest, TheFlightAndBothZoomHalvesEndTogether)
{
    struct sCase
    {
        const char* name;
        String keys;
        Vector2 target;
        // The speed after the start, the frames of 0.25 s to the arrival, the size after half of them.
        Float speed;
        Int frames;
        Vector2 half;
    };
    // Worked speeds: 300 in 2 s is 150, or 8 frames of 0.25 s. 350 at the default 700 takes 0.5 s,
    // or 2 frames. 100 at 100 takes 4 frames. With equal sizes the zoom leaves 20x20 throughout.
    const sCase cases[] = {
        {"a flight time", "MiddleSize=\"60,50\" MoveTime=\"2\"", Vector2(300, 0), 150, 8, Vector2(60, 50)},
        {"the default speed", "MiddleSize=\"60,50\"", Vector2(0, 350), 700, 2, Vector2(60, 50)},
        {"a speed of its own", "MiddleSize=\"60,50\" MoveSpeed=\"100\"", Vector2(0, -100), 100, 4, Vector2(60, 50)},
        {"equal sizes", "MoveTime=\"1\" MiddleSize=\"20,20\"", Vector2(100, 0), 100, 4, Vector2(20, 20)},
    };
    timer->step = 0.25f;
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        arrivals = 0;
        auto* effect = makeEffect("size=\"20,20\" " + c.keys);
        EXPECT_EQ(effect->getZoomBaseSize(), Vector2(20, 20));
        effect->startEffect(c.target, &onArrived);
        EXPECT_FLOAT_EQ(effect->getMoveSpeed(), c.speed);
        // The frames are split as half, half minus one and one, so the arrival must land on
        // exactly the last.
        frames(c.frames / 2);
        // The largest size half-way in time.
        EXPECT_FLOAT_EQ(effect->getSize().x, c.half.x);
        EXPECT_FLOAT_EQ(effect->getSize().y, c.half.y);
        frames(c.frames / 2 - 1);
        EXPECT_EQ(arrivals, 0);
        frames(1);
        EXPECT_EQ(arrivals, 1);
        EXPECT_EQ(effect->getPosition(), c.target);
        EXPECT_EQ(effect->getSize(), Vector2(20, 20));
        // The second half does not start a third: the size stays once the flight is over.
        frames(4);
        EXPECT_EQ(effect->getSize(), Vector2(20, 20));
        EXPECT_EQ(arrivals, 1);
        delete effect;
    }
}

TEST_F(MoveZoomTest, AFlightOfNoLengthOrNoSpeedStillCallsBackOnTheNextStep)
{
    struct sCase
    {
        const char* name;
        String keys;
        Vector2 target;
    };
    const sCase cases[] = {
        {"no length with a flight time", "MoveTime=\"1\"", Vector2(10, 10)},
        {"no length at the default speed", "", Vector2(10, 10)},
        {"no speed", "MoveSpeed=\"0\"", Vector2(200, 10)},
        {"a negative speed", "MoveSpeed=\"-5\"", Vector2(200, 10)},
    };
    timer->step = 0.25f;
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        arrivals = 0;
        auto* effect = makeEffect("position=\"10,10\" size=\"20,20\" MiddleSize=\"60,40\" " + c.keys);
        // Read before the flight, because the effect may be gone when it is checked.
        const auto serial = effect->getSerial();
        effect->startEffect(c.target, &discardOnArrival);
        EXPECT_EQ(arrivals, 0);
        // Even with no length or no speed the zoom speed must stay finite.
        EXPECT_TRUE(std::isfinite(effect->getZoomSpeed()));
        frames(1);
        EXPECT_EQ(arrivals, 1);
        EXPECT_FALSE(cView::isAlive(effect, serial));
    }
}

TEST_F(MoveZoomTest, ACopyFromTheCacheFliesLikeItsPrototypeWasConfigured)
{
    world.writeData("Effects/Effects.xml",
                    R"(<Effects><FlyCrystal size="40,40" MiddleSize="70,80" MoveTime="0.5"/></Effects>)");
    makeCache();
    auto* crystal = cache->createEffect<cMoveZoomEffect>("FlyCrystal");
    ASSERT_NE(crystal, nullptr);
    crystal->show();
    crystal->setPosition(Vector2(100, 100));
    crystal->startEffect(Vector2(300, 100), &discardOnArrival);
    // 200 pixels in the prototype's MoveTime of 0.5 s gives 400 per second. At 0.125 s frames, two
    // frames reach half-way at x 200 and MiddleSize.
    EXPECT_FLOAT_EQ(crystal->getMoveSpeed(), 400);
    timer->step = 0.125f;
    frames(2);
    EXPECT_EQ(crystal->getSize(), Vector2(70, 80));
    EXPECT_EQ(crystal->getPosition(), Vector2(200, 100));
    frames(2);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(countViews(cache->getRoot()), 2);
}

#include "src/Effects/cArcMoveEffect.h"

#include "engine/Ui/cPicture.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "tests/src/Effects/effectsCacheFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace
{

struct sArrival
{
    Int count = 0;
    Vector2 at;
};
sArrival arrivals;

void onArrive(cArcMoveEffect* effect, void* data)
{
    ++arrivals.count;
    arrivals.at = effect->getPosition();
    EXPECT_EQ(data, &arrivals);
}

class ArcMoveTest : public cEffectsCacheFixture
{
protected:
    void SetUp() override
    {
        cEffectsCacheFixture::SetUp();
        arrivals = {};
        startWith("");
        board = std::make_unique<cView>(nullptr);
        board->show();
        board->enable();
        // The control the effect becomes a copy of, as the typical match makes it: no parent, shown and enabled.
        control = new cPicture(nullptr);
        control->setPosition(Vector2(0, 0));
        control->setSize(Vector2(16, 16));
        control->show();
        control->enable();
    }
    void TearDown() override
    {
        delete control;
        board.reset();
        cEffectsCacheFixture::TearDown();
    }

    cArcMoveEffect::sParams params(Vector2 target, Float speed, Vector2 offset = Vector2())
    {
        cArcMoveEffect::sParams record;
        record.control = control;
        record.target = target;
        record.speed = speed;
        record.arcOffset = offset;
        record.onArrive = &onArrive;
        record.data = &arrivals;
        return record;
    }

    // The effect's place after each frame ("x,y", rounded to a tenth), or "gone" once it was deleted.
    String trace(cArcMoveEffect* effect, Int count)
    {
        const auto serial = effect->getSerial();
        String text;
        for (Int frame = 0; frame < count; ++frame)
        {
            frames(1);
            std::ostringstream place;
            if (!cView::isAlive(effect, serial))
                place << "gone";
            else
                place << std::round(effect->getPosition().x * 10) / 10 << ","
                      << std::round(effect->getPosition().y * 10) / 10;
            text += (frame == 0 ? "" : " ") + place.str();
        }
        return text;
    }

    std::unique_ptr<cView> board;
    cPicture* control = nullptr;
};

} // namespace

TEST_F(ArcMoveTest, TheEffectFliesTheBowedPathArrivesOnceAndEnds)
{
    struct sCase
    {
        const char* name;
        Vector2 target;
        Float speed, step, delay;
        Vector2 offset;
        // The places after each frame, and the arrivals.
        String places;
        Int arrived;
    };
    const sCase cases[] = {
        // A quarter of the time: displaced by sin(pi / 4) * 100 = 70.7; half-way by the whole offset.
        {"bowed down", Vector2(400, 0), 400, 0.25f, 0, Vector2(0, 100), "100,70.7 200,100 300,70.7 gone", 0},
        {"bowed up", Vector2(400, 0), 400, 0.25f, 0, Vector2(0, -100), "100,-70.7 200,-100 300,-70.7 gone", 0},
        {"straight", Vector2(0, 200), 200, 0.3f, 0, Vector2(), "0,60 0,120 0,180 gone", 1},
        // Past the end: put on the target, arrived once, discarded at the end of that frame.
        {"arriving", Vector2(400, 0), 400, 0.3f, 0, Vector2(0, 100), "120,80.9 240,95.1 360,30.9 gone", 1},
        // Landing exactly on the duration ends the flight without the arrival step.
        {"landing exactly", Vector2(400, 0), 400, 0.25f, 0, Vector2(), "100,0 200,0 300,0 gone", 0},
        {"no length", Vector2(0, 0), 400, 0.25f, 0, Vector2(0, 100), "gone gone", 0},
        // No speed arrives at once: the duration is 0, never infinite.
        {"no speed", Vector2(50, 0), 0, 0.25f, 0, Vector2(0, 100), "gone gone", 0},
        {"a negative speed", Vector2(50, 0), -3, 0.25f, 0, Vector2(0, 100), "gone gone", 0},
        // The effect waits at its start through the delay, then flies.
        {"a start delay", Vector2(400, 0), 400, 0.25f, 0.5f, Vector2(), "0,0 0,0 100,0 200,0", 0},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        arrivals = {};
        timer->step = c.step;
        auto record = params(c.target, c.speed, c.offset);
        record.startDelay = c.delay;
        auto* effect = new cArcMoveEffect(record, board.get());
        EXPECT_EQ(effect->getParent(), board.get());
        EXPECT_TRUE(std::isfinite(effect->getDuration()));
        const Int count = static_cast<Int>(std::count(c.places.begin(), c.places.end(), ' ')) + 1;
        EXPECT_EQ(trace(effect, count), c.places);
        EXPECT_EQ(arrivals.count, c.arrived);
        if (c.arrived > 0)
        {
            EXPECT_EQ(arrivals.at, c.target);
        }
        frames(4);
    }
    EXPECT_EQ(countViews(board.get()), 1);
}

TEST_F(ArcMoveTest, TheControlIsCopiedAndTheFlightSetsDepthAndAnimation)
{
    control->setDeep(3);
    control->setPosition(Vector2(10, 20));
    auto record = params(Vector2(110, 20), 100);
    record.deep = 7;
    record.animate = true;
    record.animSpeed = 2;
    auto* effect = new cArcMoveEffect(record, board.get());
    // The caller may drop its control at once: the effect is a copy of it.
    discard(control);
    control = nullptr;
    EXPECT_EQ(effect->getPosition(), Vector2(10, 20));
    EXPECT_EQ(effect->getStartPosition(), Vector2(10, 20));
    EXPECT_EQ(effect->getSize(), Vector2(16, 16));
    EXPECT_EQ(effect->getDeep(), 3);
    EXPECT_TRUE(effect->isInDrawList());
    timer->step = 0.25f;
    frames(1);
    EXPECT_EQ(effect->getDeep(), 7);
    EXPECT_FLOAT_EQ(effect->getAnimPos(), 0.5f);
    EXPECT_EQ(effect->getPosition(), Vector2(35, 20));

    // A record without a control is refused with a clear error.
    cArcMoveEffect::sParams empty;
    EXPECT_THROW(cArcMoveEffect(empty, board.get()), Engine::cTrace);
}

TEST_F(ArcMoveTest, AParticleEffectRidesAlongAndTheEffectEndsWhenItHasFinishedOrLingered)
{
    Engine::cNovaEffect prototype(nullptr, String());
    prototype.setPosition(Vector2(4, -6));
    struct sCase
    {
        const char* name;
        Float linger;
        // The frames of 0.3 s until the effect is gone (it arrives in the fourth).
        Int framesToEnd;
    };
    // The particle control does not run its particles yet, so a carried effect has finished as soon as it is
    // played; one that lingers stays for its time all the same.
    for (const sCase& c : {sCase{"no linger time", 0, 4}, sCase{"lingering 0.5 s", 0.5f, 5}})
    {
        SCOPED_TRACE(c.name);
        arrivals = {};
        timer->step = 0.3f;
        auto record = params(Vector2(400, 0), 400, Vector2(0, 100));
        record.nova = &prototype;
        record.lingerTime = c.linger;
        auto* effect = new cArcMoveEffect(record, board.get());
        Engine::cNovaEffect* particles = effect->getNovaCopy();
        ASSERT_NE(particles, nullptr);
        EXPECT_EQ(particles->getParent(), effect);
        EXPECT_TRUE(particles->wasPlayed());
        EXPECT_TRUE(particles->isOwnVisible());
        EXPECT_EQ(particles->getPosition(), Vector2(4, -6));
        const auto serial = effect->getSerial();
        frames(1);
        EXPECT_NEAR(particles->getPosition().x, 124, 1e-3);
        EXPECT_NEAR(particles->getPosition().y, 80.9 - 6, 1e-2);
        Int frame = 1;
        while (cView::isAlive(effect, serial) && frame < 20)
        {
            frames(1);
            ++frame;
        }
        EXPECT_EQ(frame, c.framesToEnd);
        EXPECT_EQ(arrivals.count, 1);
    }
    EXPECT_EQ(countViews(board.get()), 1);

    // A particle copy that went away by itself counts as finished.
    timer->step = 0.3f;
    auto record = params(Vector2(400, 0), 400);
    record.nova = &prototype;
    auto* effect = new cArcMoveEffect(record, board.get());
    delete effect->getNovaCopy();
    EXPECT_EQ(effect->getNovaCopy(), nullptr);
    frames(4);
    EXPECT_EQ(countViews(board.get()), 1);
}

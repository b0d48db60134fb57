/*
 * Tests for cMoveTask moving a cControl from MoveFrom to MoveTo. start() puts the control at
 * MoveFrom and turns a MoveTime into a speed, where the time overrides any speed. Each process(dt)
 * steps from wherever the control is, cuts the last step to the rest, and returns true on the step
 * that lands. loadXML keeps the previous value for an unreadable or overflowing key, and copies
 * keep control, positions, delay and finish callback.
 */
#include "src/Effects/cMoveTask.h"

#include "tests/src/Effects/effectsFixture.h"

#include <gtest/gtest.h>

namespace
{

class MoveTaskTest : public cEffectsFixture
{
};

} // namespace

TEST_F(MoveTaskTest, LandsExactlyOnMoveToBySpeedOrByTime)
{
    struct sCase
    {
        const char* name;
        Vector2 from, to;
        Float speed, time, dt;
        // x after each step; the last one is the step that reports done.
        std::vector<Float> xs;
        Float speedAfterStart;
    };
    // Worked speeds: 100 over 0.5 s gives 200, so steps of 20 at dt 0.1. 100 over 2 s gives 50
    // despite the speed of 300. At 30 and dt 0.125 the steps are 3.75, then 7.5, then the cut to
    // 10. The diagonal is 50 long, so at 25 per second the steps are 15 and then 0. A 1e-44 s time
    // saturates at the largest float instead of infinity.
    const sCase cases[] = {
        {"0 to 100 in 0.5 s", {0, 0}, {100, 0}, 0, 0.5f, 0.1f, {20, 40, 60, 80, 100}, 200},
        {"the time wins over the speed", {0, 0}, {100, 0}, 300, 2, 0.5f, {25, 50, 75, 100}, 50},
        {"the last step is cut to the rest", {0, 0}, {10, 0}, 30, 0, 0.125f, {3.75f, 7.5f, 10}, 30},
        // Rounding leaves the second step a hair past the end point; the next one lands on it.
        {"backwards along a diagonal", {30, 40}, {0, 0}, 25, 0, 1, {15, 0, 0}, 25},
        {"a path of no length ends in its first step", {7, 7}, {7, 7}, 0, 0, 0.1f, {7}, 0},
        {"no time, no length: no division", {7, 7}, {7, 7}, 0, -1, 0, {7}, 0},
        {"a time too short for a finite speed lands at once", {0, 0}, {100, 0}, 0, 1e-44f, 0.1f, {100}, 3.4028235e38f},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cControl control(nullptr);
        // Starting off the path shows that start() itself moves the control to MoveFrom.
        control.setPosition(Vector2(-5, -5));
        cMoveTask task(&control);
        task.setMoveFrom(c.from)->setMoveTo(c.to)->setMoveSpeed(c.speed)->setMoveTime(c.time);
        task.start();
        EXPECT_EQ(control.getPosition(), c.from);
        // The tolerance is relative, so a speed of 0 must come out exactly 0.
        EXPECT_NEAR(task.getMoveSpeed(), c.speedAfterStart, c.speedAfterStart * 1e-6f);
        for (size_t i = 0; i < c.xs.size(); ++i)
        {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            const Bool done = task.process(c.dt);
            EXPECT_NEAR(control.getPosition().x, c.xs[i], 1e-4f);
            EXPECT_EQ(done, i + 1 == c.xs.size());
        }
        EXPECT_EQ(control.getPosition(), c.to);
    }
}

TEST_F(MoveTaskTest, WithoutSpeedOrTimeTheMoveRunsUntilStoppedAndAMoveBySomeoneElseCounts)
{
    cControl control(nullptr);
    cMoveTask still(&control);
    // No speed and no time: a hundred steps never report done, and the control stays where start()
    // put it.
    still.setMoveFrom(Vector2(0, 0))->setMoveTo(Vector2(100, 0));
    still.start();
    for (Int i = 0; i < 100; ++i)
        EXPECT_FALSE(still.process(0.1f));
    EXPECT_EQ(control.getPosition(), Vector2(0, 0));

    // The rest is measured from where the control is: pushed near the end, the next step lands.
    cMoveTask task(&control);
    task.setMoveFrom(Vector2(0, 0))->setMoveTo(Vector2(100, 0))->setMoveSpeed(10);
    task.start();
    // The rest from (99.5, 0.5) is about 0.71, less than the 1 unit a step at 10 per second over
    // 0.1 s covers, so this step lands.
    control.setPosition(Vector2(99.5f, 0.5f));
    EXPECT_TRUE(task.process(0.1f));
    EXPECT_EQ(control.getPosition(), Vector2(100, 0));
}

TEST_F(MoveTaskTest, KeysAndCopies)
{
    cControl control(nullptr);
    cControl other(nullptr);
    cMoveTask task(&control);
    task.setMoveSpeed(5)->setMoveTime(9);
    // The empty speed and the unparsable time leave the preset 5 and 9 unchanged.
    task.loadXML(node(R"(<Move MoveFrom="1,2" MoveTo="30,40" MoveSpeed="" MoveTime="nonsense"/>)"));
    EXPECT_EQ(task.getMoveFrom(), Vector2(1, 2));
    EXPECT_EQ(task.getMoveTo(), Vector2(30, 40));
    EXPECT_EQ(task.getMoveSpeed(), 5);
    EXPECT_EQ(task.getMoveTime(), 9);
    // Values that would overflow single precision on the way are refused like unreadable ones.
    task.loadXML(node(R"(<Move MoveFrom="2e38,0" MoveTo="-1000001,0" MoveSpeed="-1e30" MoveTime="0.25"/>)"));
    EXPECT_EQ(task.getMoveFrom(), Vector2(1, 2));
    EXPECT_EQ(task.getMoveTo(), Vector2(30, 40));
    EXPECT_EQ(task.getMoveSpeed(), 5);
    EXPECT_EQ(task.getMoveTime(), 0.25f);

    sJournal journal;
    // The capture-free lambda converts to a plain function pointer, and the journal travels as its
    // data.
    task.setFinishCallback([](void* data) { static_cast<sJournal*>(data)->add("finish"); }, &journal)->setDelay(2);
    task.setControl(&other);
    cMoveTask copy(task);
    EXPECT_EQ(copy.getControl(), &other);
    EXPECT_EQ(copy.getMoveFrom(), Vector2(1, 2));
    EXPECT_EQ(copy.getMoveTime(), 0.25f);
    EXPECT_EQ(copy.getDelay(), 2);
    // finish() invokes the finish callback with the data that the copy carried over.
    copy.finish();
    EXPECT_EQ(journal.lines, std::vector<String>{"finish"});
}

/*
 * Drives the acceleration move task by hand with fixed time steps. Starting from rest, it must
 * gain the same length each step and still stop exactly on the target. A deceleration that turns
 * the move around must never finish, and a copy keeps the set acceleration and speed.
 */
#include "src/Effects/cAccelerationMoveTask.h"

#include "tests/src/Effects/effectsFixture.h"

#include <gtest/gtest.h>

namespace
{

class AccelerationMoveTaskTest : public cEffectsFixture
{
};

} // namespace

TEST_F(AccelerationMoveTaskTest, FromRestItSpeedsUpAndStillLandsExactly)
{
    cControl control(nullptr);
    cAccelerationMoveTask task(&control);
    task.loadXML(node(R"(<Move MoveFrom="0,100" MoveTo="0,0" MoveSpeed="0" MoveAcceleration="100"/>)"));
    EXPECT_EQ(task.getMoveAcceleration(), 100);
    task.start();
    std::vector<Float> steps;
    Float last = 100;
    Int calls = 0;
    // The call count only caps a task that never reports done. With steps of 1.5625, 3.125 and so
    // on, ten steps cover 85.9 of the 100, so the eleventh call would pass the target and must end
    // on it.
    while (!task.process(0.125f) && ++calls < 100)
    {
        steps.push_back(last - control.getPosition().y);
        last = control.getPosition().y;
    }
    EXPECT_EQ(control.getPosition(), Vector2(0, 0));
    // Each step longer than the one before; the velocity gains 12.5 a step along the path, from 0.
    ASSERT_GE(steps.size(), 3u);
    // The first step already moves 1.5625, so the velocity gains its 12.5 before the move is
    // applied.
    EXPECT_FLOAT_EQ(steps[0], 12.5f * 0.125f);
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_FLOAT_EQ(steps[i] - steps[i - 1], 12.5f * 0.125f);
}

TEST_F(AccelerationMoveTaskTest, ANegativeAccelerationThatTurnsTheMoveBackNeverEndsIt)
{
    cControl control(nullptr);
    cAccelerationMoveTask task(&control);
    task.setMoveAcceleration(-100);
    task.setMoveFrom(Vector2(0, 0))->setMoveTo(Vector2(100, 0))->setMoveSpeed(50);
    task.start();
    // A speed of 50 loses 10 on each 0.1 step, so the move turns back after five steps and heads
    // past its start.
    for (Int i = 0; i < 100; ++i)
        EXPECT_FALSE(task.process(0.1f));
    EXPECT_LT(control.getPosition().x, 0);

    cAccelerationMoveTask copy(task);
    EXPECT_EQ(copy.getMoveAcceleration(), -100);
    EXPECT_EQ(copy.getMoveSpeed(), 50);
}

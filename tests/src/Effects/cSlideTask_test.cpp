/*
 * Checks the slide task, which carries its control on a curve that passes the far position by
 * about a tenth of the distance and then settles exactly on it at Time. Backward, it starts at the
 * second position, swings beyond it and ends on the first. A zero or negative Time finishes on the
 * first step.
 */
#include "src/Effects/cSlideTask.h"

#include "tests/src/Effects/effectsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

class SlideTaskTest : public cEffectsFixture
{
};

} // namespace

TEST_F(SlideTaskTest, OvershootsTheFarEndAndSettlesExactlyOnIt)
{
    cControl control(nullptr);
    cSlideTask task(&control);
    task.setForward(true)->setTime(1)->setFromPosition(Vector2(400, -600))->setToPosition(Vector2(400, 0));
    task.start();
    EXPECT_EQ(control.getPosition(), Vector2(400, -600));
    // Progress pi/4: the top of the curve, a tenth of the way beyond the end.
    EXPECT_FALSE(task.process(0.78539819f));
    EXPECT_NEAR(control.getPosition().y, 59.85f, 0.01f);
    EXPECT_EQ(control.getPosition().x, 400);
    // The remaining 0.2146 s brings the total to exactly Time 1, so the task reports done and
    // stands on the end position.
    EXPECT_TRUE(task.process(0.21460181f));
    EXPECT_EQ(control.getPosition(), Vector2(400, 0));

    // In tenths of a second it passes the end on the way and ends exactly on it.
    task.start();
    Float highest = -600;
    Int steps = 0;
    // steps counts only the frames that were not done; ten frames of 0.1 s cover Time 1, so the
    // bound of 11 leaves one frame for float rounding.
    while (!task.process(0.1f) && ++steps < 20)
        highest = std::max(highest, control.getPosition().y);
    EXPECT_LT(steps, 11);
    // Frames of 0.1 s land near the peak but not on it, hence a looser bound than 59.85.
    EXPECT_GT(highest, 55);
    EXPECT_EQ(control.getPosition(), Vector2(400, 0));
}

TEST_F(SlideTaskTest, BackwardItSwingsBeyondTheSecondPositionFirstThenRunsToTheFirst)
{
    cControl control(nullptr);
    cSlideTask task(&control);
    task.setForward(false)->setTime(1)->setFromPosition(Vector2(400, -600))->setToPosition(Vector2(400, 0));
    EXPECT_FALSE(task.getForward());
    task.start();
    EXPECT_EQ(control.getPosition(), Vector2(400, 0));
    Float highest = 0;
    Int steps = 0;
    while (!task.process(0.01f) && ++steps < 200)
        highest = std::max(highest, control.getPosition().y);
    EXPECT_NEAR(highest, 59.85f, 0.05f);
    EXPECT_EQ(control.getPosition(), Vector2(400, -600));
}

TEST_F(SlideTaskTest, NoTimeEndsInTheFirstStepEvenInAFrameWithoutTime)
{
    // Eight cases, from a zero or negative Time, each direction, and a frame with or without time;
    // each must report done from its first process call.
    for (const Float time : {0.0f, -1.0f})
        for (const Bool forward : {true, false})
            for (const Float dt : {0.0f, 0.1f})
            {
                SCOPED_TRACE("time " + std::to_string(time) + (forward ? " forward" : " back") + " dt " +
                             std::to_string(dt));
                cControl control(nullptr);
                cSlideTask task(&control);
                task.setForward(forward)
                    ->setTime(time)
                    ->setFromPosition(Vector2(10, 20))
                    ->setToPosition(Vector2(30, 40));
                task.start();
                EXPECT_TRUE(task.process(dt));
                EXPECT_EQ(control.getPosition(), forward ? Vector2(30, 40) : Vector2(30, 20));
            }
}

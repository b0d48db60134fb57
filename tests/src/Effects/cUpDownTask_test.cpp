/*
 * Checks the jump task, which lifts its control to the start height From above where it stood,
 * raises it by StartSpeed and pulls it down by Gravity. The task ends on the step where the height
 * reaches EarthLevel or goes below it, leaving the control on EarthLevel, and x never changes.
 * Screen y grows downwards, so a rise lowers y.
 */
#include "src/Effects/cUpDownTask.h"

#include "src/Effects/cAnimatedObject.h"
#include "tests/src/Effects/effectsFixture.h"

#include <gtest/gtest.h>

namespace
{

class UpDownTaskTest : public cEffectsFixture
{
};

} // namespace

TEST_F(UpDownTaskTest, RisesFallsAndEndsAtOrBelowTheEarthLevel)
{
    struct sCase
    {
        const char* name;
        const char* keys;
        Float dt;
        // The control's y (base 500) after each step; the last step reports done and stands on the earth level.
        std::vector<Float> ys;
    };
    // Heights follow From + StartSpeed·t − Gravity·t²/2 above y 500. At 0.1 s that is 30 − 5 = 25,
    // so y is 475. The 100-unit fall at 0.45 s gives 100 − 101.25 = −1.25, which stops at 500.
    // With EarthLevel 20, the third step's height of 5 stops at 480.
    const sCase cases[] = {
        {"300 up under 1000: the top, 45, after 0.3 s",
         R"(StartSpeed="300" Gravity="1000")",
         0.1f,
         {475, 460, 455, 460, 475, 500}},
        {"in eighths of a second",
         R"(StartSpeed="300" Gravity="1000")",
         0.125f,
         {470.3125f, 456.25f, 457.8125f, 475, 500}},
        {"a pure fall of 100 units ends after about 0.45 s",
         R"(From="100" Gravity="1000")",
         0.05f,
         {401.25f, 405, 411.25f, 420, 431.25f, 445, 461.25f, 480, 500}},
        {"nothing to do ends in the first step", R"(From="0")", 0.1f, {500}},
        {"the fall ends on the earth level", R"(From="50" Gravity="1000" EarthLevel="20")", 0.1f, {455, 470, 480}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cControl control(nullptr);
        control.setPosition(Vector2(70, 500));
        cUpDownTask task(&control);
        task.loadXML(node(String("<Jump ") + c.keys + "/>"));
        task.start();
        for (size_t i = 0; i < c.ys.size(); ++i)
        {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            const Bool done = task.process(c.dt);
            EXPECT_NEAR(control.getPosition().y, c.ys[i], 1e-3f);
            EXPECT_EQ(control.getPosition().x, 70);
            EXPECT_EQ(done, i + 1 == c.ys.size());
        }
        // Back where it stood, before the finish callback runs.
        task.finish();
        EXPECT_EQ(control.getPosition(), Vector2(70, 500));
    }
}

TEST_F(UpDownTaskTest, KeysCopiesAndTheEndThroughTheRunner)
{
    timer->step = 0.1f;
    cControl control(nullptr);
    control.setPosition(Vector2(0, 100));
    cUpDownTask prototype(&control);
    // The height starts at 10. At 0.1 s it is 10 + 10 − 10 = 10, and at 0.2 s it is 10 + 20 − 40 =
    // −10, below EarthLevel −5, so the second frame of 0.1 s ends it.
    prototype.loadXML(node(R"(<Jump From="10" Gravity="2000" StartSpeed="100" EarthLevel="-5"/>)"));
    EXPECT_EQ(prototype.getFrom(), 10);
    EXPECT_EQ(prototype.getGravity(), 2000);
    EXPECT_EQ(prototype.getStartSpeed(), 100);
    EXPECT_EQ(prototype.getEarthLevel(), -5);
    EXPECT_EQ(prototype.getControl(), &control);
    cAnimatedObject runner;
    // The runner gets a copy of the prototype, which keeps the same control; starting it puts the
    // control at the start height, y 90.
    runner.startAnimation(new cUpDownTask(prototype));
    EXPECT_EQ(control.getPosition(), Vector2(0, 90));
    for (Int i = 0; i < 10 && runner.isAnimated(); ++i)
        runner.process();
    EXPECT_FALSE(runner.isAnimated());
    EXPECT_EQ(control.getPosition(), Vector2(0, 100));
}

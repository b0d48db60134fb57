/*
 * Checks that a rolling move turns its control one full turn for each circumference of its Radius
 * travelled, starting from FromAngle. The turn is the same clockwise angle whether the move goes
 * right or left, and half the extra angle is reached after half of MoveTime.
 */
#include "src/Effects/cRollingMoveTask.h"

#include "tests/src/Effects/effectsFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class RollingMoveTaskTest : public cEffectsFixture
{
};

} // namespace

TEST_F(RollingMoveTaskTest, TurnsOnceAroundPerCircumferenceTravelledWhicheverWay)
{
    // Circumference for the Radius of 50 in the node, about 314.16 units.
    const Float circle = 6.2831855f * 50;
    struct sCase
    {
        const char* name;
        Float toX;
        Float expectedAngle;
    };
    const sCase cases[] = {
        {"rightwards", circle, circle / (circle + 0.001f) * 360 + 30},
        {"leftwards", -circle, circle / (circle + 0.001f) * 360 + 30},
        {"half a turn", circle / 2, circle / 2 / (circle + 0.001f) * 360 + 30},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cControl control(nullptr);
        cRollingMoveTask task(&control);
        task.loadXML(node(R"(<Roll MoveFrom="0,0" MoveTime="1" Radius="50" FromAngle="30" Clockwise="1"/>)"));
        task.setMoveTo(Vector2(c.toX, 0));
        EXPECT_EQ(task.getRadius(), 50);
        EXPECT_TRUE(task.getClockwise());
        task.start();
        EXPECT_FALSE(task.process(0.5f));
        EXPECT_NEAR(control.getAngle(), (c.expectedAngle - 30) / 2 + 30, 1e-3f);
        EXPECT_TRUE(task.process(0.5f));
        EXPECT_NEAR(control.getAngle(), c.expectedAngle, 1e-3f);
        // The expected angles divide by circumference + 0.001, so travelling one full
        // circumference ends just short of 390 degrees, never on it.
        EXPECT_LT(control.getAngle(), std::fabs(c.toX) / circle * 360 + 30);
    }
}

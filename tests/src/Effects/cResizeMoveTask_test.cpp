/*
 * Tests for cResizeMoveTask. Alongside the move, the task scales the size the control had at
 * start. The expected scales follow MinScale + (MaxScale - MinScale) * sin(pi * progress). For
 * example, a quarter of the way gives 1 + sin(pi/4) = 1.7071, half-way gives 2, and the end gives
 * 1 again. A path of no length finishes in its first step at MinScale, turning 10x20 into 5x10.
 */
#include "src/Effects/cResizeMoveTask.h"

#include "tests/src/Effects/effectsFixture.h"

#include <gtest/gtest.h>

namespace
{

class ResizeMoveTaskTest : public cEffectsFixture
{
};

} // namespace

TEST_F(ResizeMoveTaskTest, TheSizeSwellsToMaxScaleHalfWayAndComesBackAtTheEnd)
{
    cControl control(nullptr);
    control.setSize(Vector2(10, 20));
    cResizeMoveTask task(&control);
    task.loadXML(node(R"(<Jump MoveFrom="0,0" MoveTo="0,80" MoveTime="1" MinScale="1" MaxScale="2"/>)"));
    EXPECT_EQ(task.getMaxScale(), 2);
    EXPECT_EQ(task.getMinScale(), 1);
    task.start();
    const struct
    {
        Float dt;
        Float scale;
    } steps[] = {{0.25f, 1.7071068f}, {0.25f, 2}, {0.25f, 1.7071068f}, {0.25f, 1}};
    for (const auto& step : steps)
    {
        task.process(step.dt);
        EXPECT_NEAR(control.getSize().x, 10 * step.scale, 2e-3f);
        EXPECT_NEAR(control.getSize().y, 20 * step.scale, 4e-3f);
    }
    EXPECT_EQ(control.getPosition(), Vector2(0, 80));

    // A path of no length keeps MinScale.
    control.setSize(Vector2(10, 20));
    cResizeMoveTask still(&control);
    still.setMinScale(0.5f)->setMaxScale(3);
    still.setMoveFrom(Vector2(4, 4))->setMoveTo(Vector2(4, 4));
    still.start();
    EXPECT_TRUE(still.process(0));
    EXPECT_EQ(control.getSize(), Vector2(5, 10));
}

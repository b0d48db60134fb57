/*
 * Tests for cResizeSinusTask driven through cAnimatedObject. The expected sizes are the start size
 * times Level + Amplitude * sin(2 pi * Tetta * t): Tetta 2 and 0.125 s steps give 1.1, 1, 0.9, 1.
 * When Time runs out the start size comes back before the finish callback runs. The globals
 * sizeAtFinish and seenSize let that plain callback record the size it saw.
 */
#include "src/Effects/cResizeSinusTask.h"

#include "src/Effects/cAnimatedObject.h"
#include "tests/src/Effects/effectsFixture.h"

#include <gtest/gtest.h>

namespace
{

class ResizeSinusTaskTest : public cEffectsFixture
{
};

cControl* sizeAtFinish = nullptr;
Vector2 seenSize;

void noteSize(void*)
{
    seenSize = sizeAtFinish->getSize();
}

void growAtStart(void* data)
{
    static_cast<cControl*>(data)->setSize(Vector2(40, 40));
}

} // namespace

TEST_F(ResizeSinusTaskTest, PulsesTheStartSizeAndRestoresItBeforeTheFinishCallback)
{
    timer->step = 0.125f;
    cControl control(nullptr);
    control.setSize(Vector2(20, 10));
    sizeAtFinish = &control;
    cAnimatedObject runner;
    auto* task = new cResizeSinusTask(&control);
    task->loadXML(node(R"(<Pulse Amplitude="0.1" Level="1" Tetta="2" Time="1"/>)"));
    task->setFinishCallback(&noteSize, nullptr);
    EXPECT_EQ(task->getControl(), &control);
    runner.startAnimation(task);
    // Two periods a second: 1.1, 1, 0.9, 1 ... of the start size, eight steps of 0.125 s.
    const Float scales[] = {1.1f, 1, 0.9f, 1, 1.1f, 1, 0.9f};
    for (Float scale : scales)
    {
        runner.process();
        EXPECT_NEAR(control.getSize().x, 20 * scale, 1e-4f);
        EXPECT_NEAR(control.getSize().y, 10 * scale, 1e-4f);
    }
    runner.process();
    // The eighth step reaches Time 1, so the animation ends there.
    EXPECT_FALSE(runner.isAnimated());
    EXPECT_EQ(seenSize, Vector2(20, 10));
    EXPECT_EQ(control.getSize(), Vector2(20, 10));

    // A size set by the start callback becomes the start size.
    auto* grown = new cResizeSinusTask(&control);
    // Time 0.1 is shorter than one 0.125 s step, so the first step already finishes and restores
    // the start size.
    grown->setAmplitude(0)->setLevel(0.5f)->setTime(0.1f);
    grown->setStartCallback(&growAtStart, &control);
    runner.startAnimation(grown);
    runner.process();
    // Restored to 40x40, the size set by the start callback, rather than the earlier 20x10.
    EXPECT_EQ(control.getSize(), Vector2(40, 40));
}

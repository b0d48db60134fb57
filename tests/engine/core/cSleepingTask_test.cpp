#include "engine/core/cSleepingTask.h"

#include "engine/core/cTimer.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace
{

void count(void* data)
{
    ++*static_cast<int*>(data);
}

// Frames of the test clock until the record fires (it fires once), or -1 within the limit.
int framesUntilFired(cTimer& timer, cTestWorld& world, cSleepingTask& task, UInt frameMs, int limit = 100)
{
    for (int frame = 1; frame <= limit; ++frame)
    {
        world.clock().now += frameMs;
        timer.tick();
        if (task.process())
            return frame;
    }
    return -1;
}

} // namespace

TEST(cSleepingTask, FiresOnceTheScaledTimeReachesItsDelay)
{
    cTestWorld world;
    cTimer timer;

    struct Case
    {
        Float delay;
        Float speed;
        int frames; // 20 ms frames until it fires
    };
    const Case cases[] = {
        {0, 1, 1},          {0.095f, 1, 5},
        {0.095f, 0.5f, 10}, {0.1f, 0, -1}, // with the clock stopped a positive delay never passes
        {0, 0, 1},
    };
    for (const auto& c : cases)
    {
        timer.setSpeed(c.speed);
        int fired = 0;
        cSleepingTask task(c.delay, &count, &fired);
        EXPECT_EQ(framesUntilFired(timer, world, task, 20), c.frames) << c.delay << " " << c.speed;
        EXPECT_EQ(fired, c.frames > 0 ? 1 : 0);
    }

    // A record without a callback just finishes.
    cSleepingTask silent(0, nullptr, nullptr);
    EXPECT_TRUE(silent.process());
}

TEST(cSleepingTask, SetIsOrderedByCreation)
{
    auto& set = cSleepingTask::getSet();
    ASSERT_TRUE(set.empty());
    std::vector<cSleepingTask*> made;
    for (int i = 0; i < 5; ++i)
        made.push_back(new cSleepingTask(0, nullptr, nullptr));
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        set.insert(*it);
    EXPECT_EQ(std::vector<cSleepingTask*>(set.begin(), set.end()), made);
    for (cSleepingTask* task : made)
        delete task;
    set.clear();
}

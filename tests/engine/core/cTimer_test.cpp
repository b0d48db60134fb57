#include "engine/core/cTimer.h"

#include "engine/text/utf.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{

// A clock that only the test moves: sleeping and yielding are counted but take no time.
class cManualClock : public Platform::iClock
{
public:
    UInt milliseconds() override { return now; }
    void sleep(UInt ms) override { sleeps.push_back(ms); }
    void yield() override { ++yields; }
    LongLong wallSeconds() override { return 0; }

    UInt now = 0;
    std::vector<UInt> sleeps;
    Int yields = 0;
};

} // namespace

TEST(cTimer, RatesFromConstants)
{
    struct Case
    {
        const char* section;
        Float minFps;
        UInt firstSleep; // the pacing sleep of a tick that did no work: 1/MaxFps in whole milliseconds
    };
    const Case cases[] = {
        {"", 10, 5}, // no "Time" section: 15 capped to 10, 200
        {"<Time MinFps=\"12\" MaxFps=\"60\"/>", 10, 16},
        {"<Time MinFps=\"5\"/>", 5, 5},                // a low rate is kept: the ceiling becomes 0.2 s
        {"<Time MaxFps=\"300\"/>", 10, 5},             // capped to 200
        {"<Time MinFps=\"0\" MaxFps=\"-4\"/>", 10, 5}, // rates of 0 or below keep the defaults
        {"<Time MinFps=\"x\" MaxFps=\"\"/>", 10, 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.section);
        cTestWorld world;
        world.writeConstants(c.section);
        world.withConstants().start();
        cTimer timer;
        EXPECT_EQ(timer.getMinFps(), c.minFps);
        UInt before = world.clock().slept;
        timer.tick();
        EXPECT_EQ(world.clock().slept - before, c.firstSleep);
        EXPECT_FLOAT_EQ(timer.getRawFrameTime(), c.firstSleep * 0.001f);

        // A frame of 2 s is clamped to exactly 1/MinFps.
        world.clock().now += 2000;
        timer.tick();
        EXPECT_EQ(timer.getRawFrameTime(), 1.0f / c.minFps);
    }
}

TEST(cTimer, PacingClampSpeedAndDrawFlag)
{
    cTestWorld world;
    cTimer timer;
    EXPECT_TRUE(timer.takeDrawFlag()); // the first frame draws
    EXPECT_FALSE(timer.takeDrawFlag());

    // A tick with no work sleeps to the shortest tick; one that took long enough yields instead.
    timer.tick();
    EXPECT_EQ(world.clock().slept, 5u);
    EXPECT_EQ(world.clock().yields, 0);
    EXPECT_FLOAT_EQ(timer.getFrameTime(), 0.005f);
    world.clock().now += 20;
    timer.tick();
    EXPECT_EQ(world.clock().yields, 1);
    EXPECT_FLOAT_EQ(timer.getRawFrameTime(), 0.020f);

    // Until the first rate measurement only the ceiling sets the draw flag.
    EXPECT_EQ(timer.getTicksPerSecond(), 0);
    EXPECT_FALSE(timer.takeDrawFlag());
    world.clock().now += 2000;
    timer.tick();
    EXPECT_EQ(timer.getRawFrameTime(), 0.1f);
    EXPECT_TRUE(timer.takeDrawFlag());
    EXPECT_GT(timer.getTicksPerSecond(), 0);

    timer.setSpeed(0.5f);
    EXPECT_EQ(timer.getFrameTime(), 0.1f); // the speed applies from the next tick
    world.clock().now += 15;
    timer.tick();
    EXPECT_FLOAT_EQ(timer.getRawFrameTime(), 0.015f);
    EXPECT_FLOAT_EQ(timer.getFrameTime(), 0.0075f);
    EXPECT_EQ(timer.getScaledFrameTime(), timer.getFrameTime());

    timer.setSpeed(0);
    timer.tick();
    EXPECT_GT(timer.getRawFrameTime(), 0);
    EXPECT_EQ(timer.getFrameTime(), 0);

    timer.takeDrawFlag();
    EXPECT_FALSE(timer.setDrawFlag(true));
    EXPECT_TRUE(timer.setDrawFlag(false));
}

TEST(cTimer, DrawAccumulatorLimitsDrawsToMaxFps)
{
    cTestWorld world;
    auto clock = std::make_unique<cManualClock>();
    cManualClock& manual = *clock;
    Platform::installClock(std::move(clock));
    cTimer timer;
    timer.takeDrawFlag();

    // 2 and 3 ms in turn: 400 ticks per second against a draw rate of 200.
    Int draws = 0;
    for (int i = 0; i < 200; ++i)
    {
        manual.now += i % 2 == 0 ? 2 : 3;
        timer.tick();
        if (i >= 100 && timer.takeDrawFlag())
            ++draws;
        else if (i < 100)
            timer.takeDrawFlag();
    }
    EXPECT_NEAR(timer.getTicksPerSecond(), 400.0f, 5.0f);
    EXPECT_NEAR(draws, 50, 1);

    // At 100 ticks per second every tick draws.
    for (int i = 0; i < 40; ++i)
    {
        manual.now += 10;
        timer.tick();
    }
    Int every = 0;
    for (int i = 0; i < 10; ++i)
    {
        manual.now += 10;
        timer.tick();
        every += timer.takeDrawFlag() ? 1 : 0;
    }
    EXPECT_EQ(every, 10);
}

TEST(cTimer, ZeroFramesWrapAndReset)
{
    cTestWorld world;
    auto clock = std::make_unique<cManualClock>();
    cManualClock& manual = *clock;
    manual.now = 0xFFFFFFF0u;
    Platform::installClock(std::move(clock));
    cTimer timer;

    // No millisecond passes: the smallest step instead of 0.
    timer.tick();
    EXPECT_EQ(manual.sleeps.back(), 5u);
    EXPECT_EQ(timer.getRawFrameTime(), 0.000001f);
    EXPECT_EQ(timer.getFrameTime(), 0.000001f);

    // The counter wraps: that interval counts one millisecond.
    Float total = timer.getTotalTime();
    manual.now = 3;
    timer.tick();
    EXPECT_FLOAT_EQ(timer.getRawFrameTime(), 0.001f);
    EXPECT_FLOAT_EQ(timer.getTotalTime() - total, 0.001f);
    manual.now += 7;
    timer.tick();
    EXPECT_FLOAT_EQ(timer.getRawFrameTime(), 0.007f);

    // After reset this frame and the next read 0; the one after is normal.
    manual.now += 7;
    timer.reset();
    EXPECT_EQ(timer.getFrameTime(), 0);
    EXPECT_EQ(timer.getRawFrameTime(), 0);
    manual.now += 7;
    timer.tick();
    EXPECT_EQ(timer.getFrameTime(), 0);
    manual.now += 7;
    timer.tick();
    EXPECT_FLOAT_EQ(timer.getFrameTime(), 0.007f);

    EXPECT_THROW(cTimer second, const char*);
}

TEST(cTimer, FrameTimesKeepTheirResolutionInLongRuns)
{
    cTestWorld world;
    auto clock = std::make_unique<cManualClock>();
    cManualClock& manual = *clock;
    Platform::installClock(std::move(clock));
    cTimer timer;
    timer.setMinFps(0.0001f); // let a huge step through unclamped
    manual.now += 3'000'000'000u;
    timer.tick();
    // Four days of frames later, a 5 ms step still reads 5 ms.
    for (int day = 0; day < 4 * 24 * 60; ++day)
    {
        manual.now += 60'000;
        timer.tick();
    }
    timer.setMinFps(10);
    manual.now += 5;
    timer.tick();
    EXPECT_FLOAT_EQ(timer.getRawFrameTime(), 0.005f);

    timer.setMinFps(-1); // ignored
    EXPECT_EQ(timer.getMinFps(), 10);
}

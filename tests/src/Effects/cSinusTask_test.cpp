/*
 * Checks the sine pulse task through a subclass that records every value and frame time handed to
 * change. In every case the value matches Level plus Amplitude times the sine of (Tetta turns per
 * second times the elapsed time, plus Phi turns), sampled after each step and clamped to exactly
 * Time.
 */
#include "src/Effects/cSinusTask.h"

#include "tests/src/Effects/effectsFixture.h"

#include <gtest/gtest.h>

namespace
{

class SinusTaskTest : public cEffectsFixture
{
};

// Keeps every value it is handed.
class cValues : public cSinusTask
{
public:
    void change(const Float& value, const Float dt) override
    {
        values.push_back(value);
        steps.push_back(dt);
    }
    std::vector<Float> values;
    std::vector<Float> steps;
};

} // namespace

TEST_F(SinusTaskTest, HandsTheSineOfTheElapsedTimeToChangeUpToExactlyTime)
{
    struct sCase
    {
        const char* name;
        const char* keys;
        Float dt;
        std::vector<Float> values;
    };
    // Second case traced: Tetta 0.25 gives 0.1 and 0.2 turns at 0.4 s and 0.8 s (sines 0.5878 and
    // 0.9511), and 1.2 s clamps to Time 1, a quarter turn, giving 1.
    const sCase cases[] = {
        {"the first value is at the first step, the last at Time",
         R"(Amplitude="2" Level="1" Tetta="1" Time="1")",
         0.25f,
         {3, 1, -1, 1}},
        {"frame times adding up past Time stop at Time",
         R"(Amplitude="1" Tetta="0.25" Time="1")",
         0.4f,
         {0.58778524f, 0.95105654f, 1}},
        {"a phase in turns", R"(Phi="0.25" Tetta="0" Time="0.5")", 0.5f, {1}},
        {"time 0: one value, at the phase", R"(Amplitude="3" Phi="0.25" Level="0.5")", 0.1f, {3.5f}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cValues task;
        task.loadXML(node(String("<Pulse ") + c.keys + "/>"));
        task.start();
        Bool done = false;
        Int calls = 0;
        // At most 19 calls, so a task that never reports done fails on the size check instead of
        // looping forever.
        while (!done && ++calls < 20)
            done = task.process(c.dt);
        ASSERT_EQ(task.values.size(), c.values.size());
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_NEAR(task.values[i], c.values[i], 1e-5f) << "value " << i;
        // The frame time handed on is the caller's dt, even when the last step was clamped to
        // Time.
        EXPECT_EQ(task.steps.back(), c.dt);
    }
}

TEST_F(SinusTaskTest, KeysAndCopies)
{
    cValues task;
    task.setAmplitude(7)->setTime(3);
    // Keys missing from the node keep the values set before loading, and the unreadable Phi reads
    // as 0.
    task.loadXML(node(R"(<Pulse Level="0.5" Phi="x" Tetta="2"/>)"));
    EXPECT_EQ(task.getAmplitude(), 7);
    EXPECT_EQ(task.getLevel(), 0.5f);
    EXPECT_EQ(task.getPhi(), 0);
    EXPECT_EQ(task.getTetta(), 2);
    EXPECT_EQ(task.getTime(), 3);
    cValues copy(task);
    EXPECT_EQ(copy.getTime(), 3);
    EXPECT_EQ(copy.getLevel(), 0.5f);
}

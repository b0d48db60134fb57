/*
 * Tests for cFadeEffect. The constructor clamps the start alpha into 0..1, and the effect is shown
 * only above 0. start() then runs alpha toward a clamped target, lands on it exactly, and reports
 * finished with a single callback. The free callbacks reach the fixture's journal and the effect
 * under test only through the two globals. SetUp points the journal global at the fixture, and
 * TearDown clears both globals, so nothing carries over between tests.
 */
#include "src/Effects/cFadeEffect.h"

#include "tests/src/Effects/effectsFixture.h"

#include <gtest/gtest.h>

namespace
{

using Lines = std::vector<String>;

// Null outside a test; callbacks write here so each case can compare the whole journal.
sJournal* fadeJournal = nullptr;
// Lets a callback restart or delete the very effect that is calling it.
cFadeEffect* fadeToRestart = nullptr;

void onFirst(void* data)
{
    // data is the tag given in sParams, so the journal shows which callback ran and with which
    // data.
    fadeJournal->add(String("first ") + static_cast<const char*>(data));
}

void onSecond(void* data)
{
    fadeJournal->add(String("second ") + static_cast<const char*>(data));
}

// Starts a fade back to full from inside the callback of a fade out.
void fadeBackIn(void*)
{
    fadeJournal->add("faded out");
    // Restarting inside the fade-out callback must leave the effect unfinished and shown even
    // though alpha is 0 at that moment.
    fadeToRestart->start({1, 0.5f, &onSecond, const_cast<char*>("in")});
}

void deleteFade(void*)
{
    fadeJournal->add("deleting");
    // The effect is destroyed from inside its own process() call.
    delete fadeToRestart;
    // Nulled so nothing later can reach the freed effect through this pointer.
    fadeToRestart = nullptr;
}

class FadeEffectTest : public cEffectsFixture
{
protected:
    void SetUp() override
    {
        cEffectsFixture::SetUp();
        // Must be set before any callback can fire; the callbacks dereference it unchecked.
        fadeJournal = &lines;
    }
    void TearDown() override
    {
        fadeJournal = nullptr;
        fadeToRestart = nullptr;
        cEffectsFixture::TearDown();
    }
    sJournal lines;
};

} // namespace

TEST_F(FadeEffectTest, TheStartAlphaIsLimitedAndDecidesWhetherTheEffectShows)
{
    struct sCase
    {
        Float start, alpha;
        Bool shown;
    };
    // -0.5 clamps to 0 and stays hidden, 0 is hidden, 0.3 is kept and shown, and 1.7 clamps to 1.
    for (const sCase& c : {sCase{-0.5f, 0, false}, sCase{0, 0, false}, sCase{0.3f, 0.3f, true}, sCase{1.7f, 1, true}})
    {
        SCOPED_TRACE("start alpha " + std::to_string(c.start));
        cFadeEffect fade(c.start);
        EXPECT_EQ(fade.alpha, c.alpha);
        EXPECT_EQ(fade.getAlpha(), c.alpha);
        EXPECT_EQ(fade.isOwnVisible(), c.shown);
        EXPECT_EQ(fade.isEnabled(), c.shown);
        // A fade that was never started already counts as finished.
        EXPECT_TRUE(fade.finished);
        EXPECT_EQ(fade.getParent(), nullptr);
    }
}

TEST_F(FadeEffectTest, AFadeReachesItsLimitedTargetExactlyAndCallsBackOnTheFrameAfter)
{
    struct sCase
    {
        const char* name;
        Float start;
        cFadeEffect::sParams params;
        Float dt;
        std::vector<Float> alphas;
        // Where it stands at the end and whether it is still shown there.
        Float end;
        Bool shown;
    };
    const char* tag = "A";
    // The time is for a whole 0-to-1 swing, not for the distance. For example, 0.5 to 2 in 1 s
    // with frames of 0.25 gives 0.75 and then 1. In the first case, 2 per second gives +0.25 per
    // 0.125 s frame up to 1, and a fifth frame finishes. A 1e-44 s time still lands in one frame,
    // even with dt 0.
    const sCase cases[] = {
        {"0 to 1 in 0.5 s",
         0,
         {1, 0.5f, &onFirst, const_cast<char*>(tag)},
         0.125f,
         {0.25f, 0.5f, 0.75f, 1, 1},
         1,
         true},
        {"1 to 0 hides and disables",
         1,
         {0, 0.5f, &onFirst, const_cast<char*>(tag)},
         0.2f,
         {0.6f, 0.2f, 0, 0},
         0,
         false},
        {"a target above 1 runs to 1", 0.5f, {2, 1, &onFirst, const_cast<char*>(tag)}, 0.25f, {0.75f, 1, 1}, 1, true},
        {"a target below 0 runs to 0", 0.5f, {-1, 1, &onFirst, const_cast<char*>(tag)}, 0.25f, {0.25f, 0, 0}, 0, false},
        {"time 0 ends on the next frame", 0.3f, {1, 0, &onFirst, const_cast<char*>(tag)}, 0.1f, {1}, 1, true},
        {"a negative time too, even in a frame without time",
         0.3f,
         {0, -1, &onFirst, const_cast<char*>(tag)},
         0,
         {0},
         0,
         false},
        {"a time too short for a finite speed", 0.3f, {1, 1e-44f, &onFirst, const_cast<char*>(tag)}, 0, {1}, 1, true},
        {"the target where it stands", 0.4f, {0.4f, 1, &onFirst, const_cast<char*>(tag)}, 0.1f, {0.4f}, 0.4f, true},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        lines.lines.clear();
        // The fixture timer supplies the frame time that each process() call advances by.
        timer->step = c.dt;
        cFadeEffect fade(c.start);
        fade.start(c.params);
        // start() shows and enables the effect even when it starts from alpha 0, where the
        // constructor left it hidden.
        EXPECT_FALSE(fade.finished);
        EXPECT_TRUE(fade.isOwnVisible());
        EXPECT_TRUE(fade.isEnabled());
        for (size_t i = 0; i < c.alphas.size(); ++i)
        {
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            fade.process();
            EXPECT_NEAR(fade.alpha, c.alphas[i], 1e-6f);
            EXPECT_EQ(fade.getAlpha(), fade.alpha);
            // finished and the single callback show up on the same frame: the last listed one.
            EXPECT_EQ(fade.finished, i + 1 == c.alphas.size());
            EXPECT_EQ(lines.lines.size(), i + 1 == c.alphas.size() ? 1u : 0u);
        }
        EXPECT_EQ(fade.alpha, c.end);
        EXPECT_EQ(fade.isOwnVisible(), c.shown);
        EXPECT_EQ(fade.isEnabled(), c.shown);
        // Extra frames after the finish must neither call back again nor move alpha.
        fade.process();
        fade.process();
        EXPECT_EQ(lines.lines, Lines{"first A"});
        EXPECT_EQ(fade.alpha, c.end);
    }
}

TEST_F(FadeEffectTest, ARestartedFadeGoesOnFromWhereItStandsWithOnlyTheNewCallback)
{
    // From 0 toward 1 in 1 s at 0.125 s frames, two frames leave alpha at 0.25 before the restart.
    timer->step = 0.125f;
    cFadeEffect fade(0);
    fade.start({1, 1, &onFirst, const_cast<char*>("up")});
    fade.process();
    fade.process();
    fade.start({0, 0.5f, &onSecond, const_cast<char*>("down")});
    // A quarter at two per second: two frames, then the finish.
    fade.process();
    EXPECT_EQ(fade.alpha, 0);
    EXPECT_FALSE(fade.finished);
    fade.process();
    EXPECT_TRUE(fade.finished);
    // The first callback was replaced by the restart and never runs.
    EXPECT_EQ(lines.lines, Lines{"second down"});
    EXPECT_FALSE(fade.isOwnVisible());
}

TEST_F(FadeEffectTest, AFadeStartedFromTheCallbackKeepsItsCallbackAndStaysShown)
{
    // 1 to 0 in 0.5 s is 2 per second: frames give 0.5, then 0, and the third frame finishes and
    // calls fadeBackIn.
    timer->step = 0.25f;
    cFadeEffect fade(1);
    fadeToRestart = &fade;
    fade.start({0, 0.5f, &fadeBackIn, nullptr});
    fade.process();
    fade.process();
    fade.process();
    EXPECT_EQ(lines.lines, Lines{"faded out"});
    EXPECT_FALSE(fade.finished);
    EXPECT_TRUE(fade.isOwnVisible());
    EXPECT_TRUE(fade.isEnabled());
    EXPECT_EQ(fade.alpha, 0);
    // The restart toward 1 in 0.5 s gives 0.5, then 1, and the third frame finishes with onSecond.
    fade.process();
    fade.process();
    fade.process();
    EXPECT_EQ(fade.alpha, 1);
    EXPECT_EQ(lines.lines, (Lines{"faded out", "second in"}));
    EXPECT_TRUE(fade.isOwnVisible());
}

TEST_F(FadeEffectTest, AnOwnerMayDeleteTheEffectFromTheCallback)
{
    timer->step = 1;
    fadeToRestart = new cFadeEffect(1);
    cFadeEffect* fade = fadeToRestart;
    fade->start({0, 1, &deleteFade, nullptr});
    fade->process();
    fade->process();
    EXPECT_EQ(lines.lines, Lines{"deleting"});
    // The journal has only the one line, and the deleted pointer no longer counts as a valid view.
    EXPECT_FALSE(cView::isValid(fade));
}

/*
 * Tests the tutorial video widget: its fade-in, play, fade-out and wait cycle, the phase times
 * read from layouts, and how its sprite-sheet frames are cut to the grid. The fixture starts the
 * world with a fixed 0.25 s step, so each process() call moves the phase timer by a known amount.
 * videoOf parses an XML snippet into an sVideoState, and setVideoState hands it to the widget,
 * which restarts the cycle. Each test then steps frames and checks the phase, alpha, play flag and
 * shown frame against values worked out by hand.
 */
#include "src/Tutorial/cVideoTutorial.h"

#include "engine/xml/cXML.h"
#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class VideoTutorialTest : public cWorldFixture
{
protected:
    void SetUp() override
    {
        cWorldFixture::SetUp();
        start(false);
        // With a 0.25 s step and the default 1 s phases, each phase lasts four process() calls,
        // and alpha moves by 0.25 per frame.
        timer->step = 0.25f;
        parent = std::make_unique<cView>(nullptr);
        parent->show();
        parent->enable();
        video = new cVideoTutorial(parent.get());
        video->show();
        video->enable();
    }
    void TearDown() override
    {
        parent.reset();
        cWorldFixture::TearDown();
    }

    // If parsing fails, the failure is reported but loadXML still runs on the empty node, so the
    // test goes on with a default state.
    static sVideoState videoOf(const String& layout)
    {
        cXML node;
        String error;
        EXPECT_TRUE(cXML::readFromMemory(error, &node, layout.data(), static_cast<UInt>(layout.size()))) << error;
        sVideoState state;
        state.loadXML(&node);
        return state;
    }

    std::unique_ptr<cView> parent;
    cVideoTutorial* video = nullptr;
};

// What one frame leaves: the phase, the alpha, whether the frames play and the frame shown.
struct sFrame
{
    eVideoState state;
    Float alpha;
    Bool playing;
    UInt frame;
};

} // namespace

TEST_F(VideoTutorialTest, ANewVideoWaitsToFadeInOnItsFirstFrame)
{
    EXPECT_EQ(video->getState(), VS_SHOWING);
    // A new widget has a full timer of 1 and alpha 0, so its whole fade-in is still to come.
    EXPECT_EQ(video->getTimer(), 1);
    EXPECT_EQ(video->getAlpha(), 0);
    EXPECT_EQ(video->getShowTime(), 1);
    EXPECT_EQ(video->getHideTime(), 1);
    EXPECT_EQ(video->getWaitTime(), 1);
    const sVideoState fresh;
    EXPECT_EQ(fresh.Picture, "");
    EXPECT_EQ(fresh.anim_rows, 1u);
    EXPECT_EQ(fresh.anim_columns, 1u);
    EXPECT_EQ(fresh.frames_count, 1u);
    EXPECT_EQ(fresh.anim_length, 1.0f);
}

TEST_F(VideoTutorialTest, PhaseTimesAreReadAndNeverLeftWithoutLength)
{
    struct sCase
    {
        const char* layout;
        Float show, hide, wait;
    };
    // ShowTime 0 becomes 0.001 and HideTime -2 becomes 2.001, so neither is left at zero length.
    // WaitTime -0 also becomes 0.001. ShowTime "abc" and HideTime 1e9 keep the default 1.
    const sCase cases[] = {
        {R"(<Video/>)", 1, 1, 1},
        {R"(<Video ShowTime="0" HideTime="-2" WaitTime="0.5"/>)", 0.001f, 2.001f, 0.5f},
        {R"(<Video ShowTime="abc" HideTime="1e9" WaitTime="-0"/>)", 1, 1, 0.001f},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.layout);
        auto* made = new cVideoTutorial(parent.get());
        made->loadXML(node(c.layout));
        EXPECT_FLOAT_EQ(made->getShowTime(), c.show);
        EXPECT_FLOAT_EQ(made->getHideTime(), c.hide);
        EXPECT_FLOAT_EQ(made->getWaitTime(), c.wait);
    }
    // No "unknown key" line in the log means all three time keys are recognised.
    EXPECT_EQ(syslog().find("unknown key"), String::npos) << syslog();
}

TEST_F(VideoTutorialTest, TheCycleFadesInPlaysOnceFadesOutWaitsAndStartsOver)
{
    sVideoState sheet =
        videoOf(R"(<Video Picture="ui/white.png" anim_rows="2" anim_columns="2" frames_count="4" anim_length="1"/>)");
    EXPECT_EQ(sheet.Picture, "ui/white.png");
    video->setVideoState(sheet);
    // 0.25 s a frame: 1 s of fade-in, the four frames in 1 s, 1 s of fade-out, 1 s of pause: 16 frames a cycle.
    const sFrame frames[] = {
        {VS_SHOWING, 0.25f, false, 0}, {VS_SHOWING, 0.5f, false, 0},  {VS_SHOWING, 0.75f, false, 0},
        {VS_PLAYING, 1, true, 0},      {VS_PLAYING, 1, true, 1},      {VS_PLAYING, 1, true, 2},
        {VS_PLAYING, 1, true, 3},      {VS_PLAYING, 1, true, 3},      {VS_HIDING, 0.75f, false, 3},
        {VS_HIDING, 0.5f, false, 3},   {VS_HIDING, 0.25f, false, 3},  {VS_WAITING, 0, false, 3},
        {VS_WAITING, 0, false, 3},     {VS_WAITING, 0, false, 3},     {VS_WAITING, 0, false, 3},
        {VS_SHOWING, 0, false, 0},     {VS_SHOWING, 0.25f, false, 0}, {VS_SHOWING, 0.5f, false, 0},
    };
    // Traced: the fourth frame ends the fade-in at alpha 1 and starts play on frame 0. Frames then
    // advance one per 0.25 s, and frame 3 is held for one extra step before hiding starts. After
    // four waiting frames, the sixteenth frame is back in the showing phase at alpha 0 on frame 0.
    for (size_t i = 0; i < std::size(frames); ++i)
    {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        video->process();
        EXPECT_EQ(video->getState(), frames[i].state);
        EXPECT_FLOAT_EQ(video->getAlpha(), frames[i].alpha);
        EXPECT_EQ(video->PlayAnimation, frames[i].playing);
        EXPECT_EQ(video->getAnimFrame(), frames[i].frame);
    }
}

TEST_F(VideoTutorialTest, AnotherVideoRestartsTheCycleOnItsFirstFrame)
{
    // Four frames over 2 s give 0.5 s per frame. Three steps fade in, and the fourth starts play.
    // By the sixth step 0.5 s has passed, so the widget shows frame 1.
    video->setVideoState(videoOf(R"(<Video anim_columns="4" frames_count="4" anim_length="2"/>)"));
    for (int i = 0; i < 6; ++i)
        video->process();
    ASSERT_EQ(video->getState(), VS_PLAYING);
    ASSERT_EQ(video->getAnimFrame(), 1u);
    // Alpha is set to 0.8 so the checks below show that the new state resets it to 0.
    video->setAlpha(0.8f);

    video->setVideoState(videoOf(R"(<Video anim_columns="3" frames_count="3" anim_length="1.5"/>)"));
    EXPECT_EQ(video->getState(), VS_SHOWING);
    EXPECT_EQ(video->getTimer(), 1);
    EXPECT_EQ(video->getAlpha(), 0);
    EXPECT_FALSE(video->PlayAnimation);
    EXPECT_FALSE(video->anim_loop);
    EXPECT_EQ(video->getAnimFrame(), 0u);
    EXPECT_EQ(video->frames_count, 3u);
    EXPECT_EQ(video->anim_length, 1.5f);
}

TEST_F(VideoTutorialTest, OnlyRequestsChangeThePhase)
{
    video->process();
    const Float alpha = video->getAlpha();
    // Every request except VS_WAIT, including the out-of-range value 8, leaves the phase, the 0.75
    // timer, the alpha and the play flag as one frame left them.
    for (eVideoState phase : {VS_SHOWING, VS_PLAYING, VS_HIDING, VS_WAITING, static_cast<eVideoState>(8)})
    {
        SCOPED_TRACE(std::to_string(phase));
        video->setState(phase);
        EXPECT_EQ(video->getState(), VS_SHOWING);
        EXPECT_EQ(video->getTimer(), 0.75f);
        EXPECT_EQ(video->getAlpha(), alpha);
        EXPECT_FALSE(video->PlayAnimation);
    }
    video->setState(VS_WAIT);
    EXPECT_EQ(video->getState(), VS_WAITING);
    EXPECT_EQ(video->getTimer(), 1);
}

TEST_F(VideoTutorialTest, ShortAndEmptyTimesEndTheirPhaseInTheFirstFrame)
{
    // ShowTime 0 is raised to 0.001 s, so one 0.25 s step ends the fade-in and takes alpha past 1.
    video->loadXML(node(R"(<Video ShowTime="0"/>)"));
    video->setVideoState(videoOf(R"(<Video anim_length="0"/>)"));
    // A fade-in of 0.001 s is over in the first frame; frames without length end in the next.
    video->process();
    EXPECT_EQ(video->getState(), VS_PLAYING);
    EXPECT_GT(video->getAlpha(), 1);
    video->process();
    EXPECT_EQ(video->getState(), VS_HIDING);
    // The hiding timer already shows one step spent, at 0.75.
    EXPECT_EQ(video->getTimer(), 0.75f);
    // The frames end once: the fade-out is not restarted by the frames that follow.
    video->process();
    EXPECT_EQ(video->getTimer(), 0.5f);

    // A negative length plays no frames either, and never cuts the fade-in short.
    video->setVideoState(videoOf(R"(<Video anim_length="-1"/>)"));
    video->process();
    EXPECT_EQ(video->getState(), VS_PLAYING);
    video->process();
    EXPECT_EQ(video->getState(), VS_HIDING);
}

TEST_F(VideoTutorialTest, FramesBeyondTheGridAreCutAndAnEmptyGridShowsNothing)
{
    struct sCase
    {
        const char* layout;
        UInt frames;
        Bool visible;
    };
    // With 2 x 2 cells, frames_count 9 is cut to 4, while 5 fits in a 2 x 3 grid. Zero rows leave
    // no frames and an invisible sprite.
    const sCase cases[] = {
        {R"(<Video Picture="ui/white.png" anim_rows="2" anim_columns="2" frames_count="9"/>)", 4, true},
        {R"(<Video Picture="ui/white.png" anim_rows="2" anim_columns="3" frames_count="5"/>)", 5, true},
        {R"(<Video Picture="ui/white.png" anim_rows="0" anim_columns="3" frames_count="5"/>)", 0, false},
        {R"(<Video Picture="ui/white.png" anim_rows="65536" anim_columns="65536" frames_count="4294967295"/>)",
         4294967295u, true},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.layout);
        video->setVideoState(videoOf(c.layout));
        EXPECT_EQ(video->frames_count, c.frames);
        EXPECT_EQ(video->hasFrames(), c.visible);
        // Four steps finish the fade-in, so alpha is 1 and each corner's alpha byte shows only the
        // effect of the grid.
        for (int i = 0; i < 4; ++i)
            video->process();
        ASSERT_EQ(video->getAlpha(), 1);
        // The colour's alpha byte of every corner: opaque, or nothing at all.
        for (const auto& corner : video->getSprite().corner)
            EXPECT_EQ(corner.color >> 24, c.visible ? 0xFFu : 0u);
    }
}

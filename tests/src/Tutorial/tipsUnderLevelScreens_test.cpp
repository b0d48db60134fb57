// The level's tips and the windows that come over the level: the real application (its modal layer, quit question
// and pause handling), level screen, board, pause menu, buy-steps panel and finish panel with the real tips manager
// over the shipped catalogue and views. A window that takes the level out of play takes its tip away, and the tip
// comes again once the level plays; the level's end takes it away too, and it comes again in the next level. A
// press on the finish panel's Play passes a tip on show as any press outside a tip does: the tip is done.
#include "engine/Ui/cModalLayer.h"
#include "engine/Ui/cTextAnimButton.h"
#include "src/Common/cApplication.h"
#include "src/Common/cHeartsButton.h"
#include "src/Game/cBuyStepsPanel.h"
#include "src/Game/cFinishLevelPanel.h"
#include "src/Tutorial/cBlockingTip.h"
#include "src/Tutorial/cTutorials.h"
#include "tests/src/Tutorial/levelTipsFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

class TipsUnderLevelScreensTest : public cLevelTipsFixture
{
protected:
    // The real application's modal layer, quit question and pause handling.
    void makeLayer() override { new cApplication(); }
    void dropLayer() override { delete cApplication::getInstance(); }

    // The application's post-process hook runs the tips manager's own step.
    void frame() override
    {
        frames(1);
        cApplication::postProcess(nullptr);
    }
    void run(Int count)
    {
        for (Int i = 0; i < count; ++i)
            frame();
    }
    void escape()
    {
        world.inputDevices().key(Control::key::escape, true);
        world.inputDevices().key(Control::key::escape, false);
    }
};

} // namespace

TEST_F(TipsUnderLevelScreensTest, ATipEndsOnlyWhenThePlayerPassesItAndComesAgainAfterWhatTookItAway)
{
    cFinishLevelPanel* finish = game->getFinishPanel();
    struct sStep
    {
        const char* name;
        // The tip on show when the step comes.
        eTip tip;
        std::function<void()> run;
        // What the player sees afterwards: the tip offered again once the level plays, else done and gone.
        Bool comesAgain;
    };
    const sStep steps[] = {
        {"the pause menu by Escape, then Resume: offered again", Tip_ROUND_START,
         [&] {
             escape();
             run(8);
             ASSERT_TRUE(cModalLayer::isShowing(menu)) << "the pause menu did not open";
             EXPECT_FALSE(tips->isTipShown()) << "the tip stays over the paused level";
             cGameMenu::onButton(menu->getResumeButton());
         },
         true},
        {"the window put in the background (the pause menu), then Resume: offered again", Tip_ROUND_START,
         [&] {
             world.logic().setPaused(true);
             ASSERT_TRUE(cModalLayer::isShowing(menu)) << "the pause menu did not open";
             EXPECT_FALSE(tips->isTipShown()) << "the tip stays over the paused level";
             world.logic().setPaused(false);
             run(8);
             cGameMenu::onButton(menu->getResumeButton());
         },
         true},
        {"the quit question, answered No: offered again", Tip_ROUND_START,
         [&] {
             world.logic().requestExit();
             run(1);
             ASSERT_TRUE(cApplication::getInstance()->exitQuestion);
             EXPECT_FALSE(tips->isTipShown()) << "the tip stays under the question";
             escape();
             run(8);
             ASSERT_FALSE(cApplication::getInstance()->exitQuestion);
         },
         true},
        {"the buy-steps panel opened over the level, then closed: offered again", Tip_ROUND_START,
         [&] {
             cBuyStepsPanel* panel = cBuyStepsPanel::getInstance();
             panel->showPanel();
             run(8);
             EXPECT_FALSE(tips->isTipShown()) << "the tip stays over the panel";
             panel->close();
         },
         true},
        {"the level won, the finish panel over it, the next level: offered again", Tip_ROUND_START,
         [&] {
             game->addScore(1000000);
             for (Int i = 0; i < 200 && !finish->isVisible(); ++i)
                 frame();
             ASSERT_TRUE(finish->isVisible()) << "the level never finished";
             EXPECT_FALSE(tips->isTipShown()) << "the tip stays over the finish panel";
             run(40);
             EXPECT_FALSE(isSeen(Tip_ROUND_START));
             finish->replay();
         },
         true},
        {"the finish panel's Play pressed past a tip over it: done", Tip_TIME_BAR,
         [&] { cFinishLevelPanel::OnButton(finish->getHeartsButton()); }, false},
    };
    for (const sStep& step : steps)
    {
        SCOPED_TRACE(step.name);
        // A player who has not seen the tip meets it: the level's first tip as the board offers it; the time bar's
        // over the finish panel of a level just won.
        if (tips->isTipShown() && tips->getCurrentTip() != step.tip)
        {
            cBlockingTip::onButtonClick(tips->getCurrentView()->getOkButton());
            run(8);
        }
        cPlayer::getInstance()->setTutorialShowed(step.tip, false);
        tips->updateTutorial();
        if (step.tip == Tip_ROUND_START)
            ASSERT_TRUE(waitForTip(Tip_ROUND_START, 400)) << "the level's first tip never came";
        else
        {
            game->addScore(1000000);
            for (Int i = 0; i < 200 && !finish->isVisible(); ++i)
                frame();
            ASSERT_TRUE(finish->isVisible()) << "the level never finished";
            run(30);
            ASSERT_TRUE(tips->tryShowTip(step.tip, 0, game->getTimeBarControl()->getPosition(), Rect{}, nullptr, true));
        }
        // Past its close block, read a moment.
        run(16);
        ASSERT_TRUE(isShowing(step.tip));

        step.run();
        if (HasFatalFailure())
            return;
        if (step.comesAgain)
        {
            EXPECT_FALSE(isSeen(step.tip)) << "taken away, yet seen";
            if (!waitForTip(step.tip, 400))
            {
                ADD_FAILURE() << "the tip never came again";
                continue;
            }
            EXPECT_FALSE(isSeen(step.tip));
            // Closed by the player with its OK: seen.
            run(16);
            cBlockingTip::onButtonClick(tips->getCurrentView()->getOkButton());
            EXPECT_TRUE(isSeen(step.tip));
        }
        else
        {
            EXPECT_TRUE(tips->isCompleted(step.tip));
            EXPECT_TRUE(cPlayer::getInstance()->getTutorialShowed(static_cast<UInt>(step.tip)));
            // Not offered again once the show delay has run out.
            run(48);
            EXPECT_LT(tips->getShowDelayCountdown(), 0);
            EXPECT_NE(tips->getCurrentTip(), step.tip) << "offered again";
        }
        run(8);
    }
}

// The finish panel beneath the quit question, with the real application, its modal layer and the level screen:
// the question takes the screen and the keys, and the panel, put aside, goes on counting to its end.
#include "src/Game/cFinishLevelPanel.h"

#include "engine/Ui/YesNo/cYesNo.h"
#include "engine/Ui/cModalLayer.h"
#include "engine/Ui/cTextAnimButton.h"
#include "src/Common/cApplication.h"
#include "src/Common/cCurrencyText.h"
#include "tests/src/Game/levelFixture.h"

#include <gtest/gtest.h>

namespace
{

class FinishPanelUnderQuestion : public cFinishPanelFixture
{
protected:
    void TearDown() override
    {
        delete cApplication::getInstance();
        cLevelFixture::TearDown();
    }

    // The quit question, once the window's close request has opened it.
    cYesNo* question() const { return dynamic_cast<cYesNo*>(cModalLayer::getInstance()->getTop()); }

    void escape()
    {
        world.inputDevices().key(Control::key::escape, true);
        world.inputDevices().key(Control::key::escape, false);
    }

    ULong shownScore(const cFinishLevelPanel& panel) const { return panel.getScoresText()->getCurrent(); }
};

} // namespace

TEST_F(FinishPanelUnderQuestion, TheCountGoesOnBeneathTheQuitQuestionAndOnlyItsInputWaits)
{
    begin();
    new cApplication();
    game->startGame(false);
    game->getTimeBar()->setTime(30);
    cFinishLevelPanel* panel = game->getFinishPanel();
    panel->show();
    panel->enable();
    panel->startAnimation();
    frames(1);
    ASSERT_FALSE(panel->isDone());

    // The window's close request as the count runs: the question takes the screen, the panel goes aside and its
    // count goes on.
    world.logic().requestExit();
    frames(1);
    cYesNo* asked = question();
    ASSERT_NE(asked, nullptr);
    EXPECT_FALSE(panel->isVisible());
    const ULong counted = shownScore(*panel);
    frames(2);
    EXPECT_GT(shownScore(*panel), counted);

    // Escape is the question's alone: it answers No, and the panel, not skipped, comes back counting.
    escape();
    frames(1);
    EXPECT_FALSE(panel->isDone());
    frames(4);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(cModalLayer::getInstance()->getTop(), panel);
    EXPECT_FALSE(panel->isDone());

    // Asked again, the panel counts to its end beneath the question, lighting its two suns.
    world.logic().requestExit();
    frames(1);
    asked = question();
    ASSERT_NE(asked, nullptr);
    ASSERT_NE(static_cast<cView*>(asked), static_cast<cView*>(panel));
    for (Int i = 0; i < 200 && !panel->isDone(); ++i)
        frames(1);
    EXPECT_TRUE(panel->isDone());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(asked->isVisible());
    EXPECT_EQ(panel->getTotal(), 1500 + 100 + 200);
    EXPECT_TRUE(panel->getSun(0)->isOwnVisible());
    EXPECT_TRUE(panel->getSun(1)->isOwnVisible());
    EXPECT_FALSE(panel->isLocked());

    cYesNo::onNo(asked->getNoButton());
    frames(4);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(cModalLayer::getInstance()->getTop(), panel);
}

// The level's first tip and the pause menu: the real level screen, board, pause menu and modal layer with the real
// tips manager over the shipped catalogue and views, played through the input layer. A tip the pause takes away is
// not one the player closed: it is not done, and it comes back once the level plays again, until the player closes
// it himself.
#include "engine/Ui/cModalLayer.h"
#include "engine/Ui/cTextAnimButton.h"
#include "src/Tutorial/cBlockingTip.h"
#include "src/Tutorial/cTutorials.h"
#include "tests/src/Tutorial/levelTipsFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class TipsOverPauseTest : public cLevelTipsFixture
{
protected:
    // A modal layer of the test's own.
    void makeLayer() override { layer = std::make_unique<cModalLayer>(); }
    void dropLayer() override { layer.reset(); }

    // The tips' post-process step run directly.
    void frame() override
    {
        frames(1);
        tips->process();
    }

    std::unique_ptr<cModalLayer> layer;
};

} // namespace

TEST_F(TipsOverPauseTest, ATipThePauseTookComesBackAfterResumeAndIsSeenOnlyOnceClosed)
{
    struct sCase
    {
        const char* name;
        // Frames the tip shows before the pause: within its close block, Escape is not the tip's own.
        Int framesShown;
    };
    const sCase cases[] = {
        {"Escape at once", 1},
        {"Escape past the tip's close block", 24},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(waitForTip(Tip_ROUND_START, 400)) << "the level's first tip never came";
        for (Int i = 0; i < c.framesShown; ++i)
            frame();
        ASSERT_EQ(tips->getCurrentTip(), Tip_ROUND_START);

        world.inputDevices().key(Control::key::escape, true);
        world.inputDevices().key(Control::key::escape, false);
        for (Int i = 0; i < 8; ++i)
            frame();
        ASSERT_TRUE(cModalLayer::isShowing(menu)) << "the pause menu did not open";
        EXPECT_FALSE(game->isPlayEnabled());
        EXPECT_FALSE(tips->getCurrentView() != nullptr && cModalLayer::isShowing(tips->getCurrentView()))
            << "the tip stays over the paused level";
        EXPECT_FALSE(isSeen(Tip_ROUND_START)) << "the pause made the tip seen";

        cGameMenu::onButton(menu->getResumeButton());
        EXPECT_TRUE(game->isPlayEnabled());
        ASSERT_TRUE(waitForTip(Tip_ROUND_START, 400)) << "the tip never came back";
        EXPECT_FALSE(isSeen(Tip_ROUND_START));
        // It stays while the player reads it.
        for (Int i = 0; i < 24; ++i)
            frame();
        EXPECT_EQ(tips->getCurrentTip(), Tip_ROUND_START);
        EXPECT_FALSE(isSeen(Tip_ROUND_START));

        // Closed by the player with its OK: seen, and the player keeps it.
        cBlockingTip::onButtonClick(tips->getCurrentView()->getOkButton());
        EXPECT_TRUE(tips->isCompleted(Tip_ROUND_START));
        EXPECT_TRUE(cPlayer::getInstance()->getTutorialShowed(Tip_ROUND_START));

        // The next case starts from a player who has not seen it.
        cPlayer::getInstance()->setTutorialShowed(Tip_ROUND_START, false);
        tips->updateTutorial();
        tips->clear();
    }
}

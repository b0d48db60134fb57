#include "src/Game/Board/cBoard.h"

#include "src/Game/cTimeBar.h"
#include "src/Tutorial/cBlockingTip.h"
#include "tests/src/Tutorial/boardTipsFixture.h"

#include <gtest/gtest.h>

namespace
{

class BoardTipsTest : public cBoardTipsFixture
{
protected:
    // The tips manager's own frames: its show delay runs out.
    void wait(Float seconds)
    {
        timer->step = 1.0f / 60;
        for (Float t = 0; t < seconds; t += timer->step)
            tips->process();
    }

    // The board's tip check in a frame of dt.
    void check(Float dt = 1.0f / 60)
    {
        timer->step = dt;
        board->checkTips();
    }

    // The tip on show read a moment, closed by the player with its OK and let go; its show delay has passed.
    void closeAndWait()
    {
        wait(0.5f);
        if (cBlockingTip* view = tips->getCurrentView())
            cBlockingTip::onButtonClick(view->getOkButton());
        tips->clear();
        wait(tips->ShowDelay + 0.1f);
    }
};

} // namespace

TEST_F(BoardTipsTest, TheLevelsTipsComeInTheirChainEachAtItsPlace)
{
    // The round start points at the piece of a possible move, on its cell.
    check();
    ASSERT_EQ(tips->getCurrentTip(), Tip_ROUND_START);
    cBlockingTip* view = tips->getCurrentView();
    ASSERT_EQ(view, tips->getView(0));
    EXPECT_EQ(view->getItem(), at(2, 0));
    EXPECT_EQ(view->getTargetPosition(), at(2, 0)->getPosition());
    EXPECT_EQ(view->getTipRect().left, cell(2, 0)->getPosition().x - cell(2, 0)->getSize().x / 2);
    closeAndWait();
    EXPECT_TRUE(tips->isCompleted(Tip_ROUND_START));

    // The progress bar's tip waits for a score; then it points at the progress, with no rectangle.
    check();
    EXPECT_EQ(tips->getCurrentTip(), Tip_NONE);
    game->addScore(50);
    check();
    ASSERT_EQ(tips->getCurrentTip(), Tip_PROGRESS_BAR);
    EXPECT_EQ(tips->getCurrentView()->getTargetPosition(), game->getProgressBar()->getPositionOfProgress());
    EXPECT_EQ(tips->getCurrentView()->getItem(), nullptr);
    EXPECT_EQ(tips->getCurrentView()->getTipRect().right, 0);
    closeAndWait();

    // Then the time bar's, at the time bar.
    check();
    ASSERT_EQ(tips->getCurrentTip(), Tip_TIME_BAR);
    EXPECT_EQ(tips->getCurrentView()->getTargetPosition(), game->getTimeBar()->getPosition());
    EXPECT_EQ(tips->getCurrentView()->getItem(), nullptr);
    closeAndWait();
    check();
    EXPECT_EQ(tips->getCurrentTip(), Tip_NONE);
}

TEST_F(BoardTipsTest, AfterAQuietPeriodTheHintPointsAtThePieceToMoveOneHintAtATime)
{
    for (eTip done : {Tip_ROUND_START, Tip_PROGRESS_BAR, Tip_TIME_BAR})
        tips->complete(done);
    const Float period = board->getMoveHintPeriod();
    // Quiet frames count towards the hint; it comes once the period is full, on the piece to move.
    check(period / 2);
    EXPECT_EQ(tips->getCurrentTip(), Tip_NONE);
    check(period / 2);
    ASSERT_EQ(tips->getCurrentTip(), Tip_POSSIBLE_MOVE);
    EXPECT_EQ(hintTimer, 0);
    cBlockingTip* view = tips->getCurrentView();
    EXPECT_EQ(view->getItem(), at(2, 0));
    EXPECT_EQ(view->getTargetPosition(), at(2, 0)->getPosition());
    EXPECT_TRUE(view->isVisible());

    // The next period moves the hint rather than adding one: the same view, the other one never shown.
    check(period);
    ASSERT_EQ(tips->getCurrentTip(), Tip_POSSIBLE_MOVE);
    EXPECT_EQ(tips->getCurrentView(), view);
    EXPECT_EQ(view->getItem(), at(2, 0));
    EXPECT_FALSE(tips->getView(1)->isVisible());
}

TEST_F(BoardTipsTest, NoTipWhileAnyPieceIsBusyOrAHandedOverMatchWaitsOnIt)
{
    // A piece that is matched and waits for its match to start is idle but not valid: the board offers nothing and
    // its hint does not count the time.
    struct sCase
    {
        const char* name;
        void (*hold)(cItem& item);
    };
    const sCase cases[] = {
        {"busy", [](cItem& item) { item.setBusy(true); }},
        {"matched", [](cItem& item) { item.setMatched(true); }},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.hold(*at(0, 3));
        check(board->getMoveHintPeriod());
        EXPECT_EQ(tips->getCurrentTip(), Tip_NONE);
        EXPECT_EQ(hintTimer, 0);
        at(0, 3)->setBusy(false);
        at(0, 3)->setMatched(false);
    }
    check();
    EXPECT_EQ(tips->getCurrentTip(), Tip_ROUND_START);
}

TEST_F(BoardTipsTest, TheCrystalSlotTipPointsAtTheNextSocket)
{
    cProgressBar* bar = game->getProgressBar();
    bar->setAim(1000);
    bar->putCrystal(250);
    bar->setProgress(400);
    ASSERT_EQ(tips->getCurrentTip(), Tip_CRYSTAL_SLOT);
    EXPECT_EQ(tips->getCurrentView()->getTargetPosition(), bar->getPositionOfNextCrystal());
    EXPECT_EQ(tips->getCurrentView()->getItem(), nullptr);
}

// A tip's OK button over the board: the real tips manager with the shipped catalogue and views, over a real board
// of pieces, played through the input layer and the button pass as a frame runs them. A press and a release on the
// OK close the tip and never reach the piece drawn beneath it.
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cTextAnimButton.h"
#include "src/Tutorial/cBlockingTip.h"
#include "src/Tutorial/cTutorials.h"
#include "tests/src/Game/Board/boardWorld.h"

#include <gtest/gtest.h>

namespace
{

// Only one move is possible: the yellow piece at (2, 0) with the green one below it, which makes a line.
class TipsOverBoardTest : public cBoardItemsFixture
{
protected:
    static constexpr const char* oneMove = "0 1 2 3 / 1 2 3 2 / 2 3 4 5 / 3 4 5 0";

    void SetUp() override
    {
        cBoardItemsFixture::SetUp();
        cTutorials::hooks = sTipHooks();
        world.withInput();
        lay(oneMove);
        tips = new cTutorials();
    }
    void TearDown() override
    {
        tips->clear();
        delete tips;
        cTutorials::hooks = sTipHooks();
        cBoardItemsFixture::TearDown();
    }

    // A new board as the level shows it: on screen and in play.
    void layShown()
    {
        lay(oneMove);
        parent->show();
        parent->enable();
        board->show();
        board->enable();
    }

    // The input half of a frame with the pointer at a place, then the board's and the tips' steps.
    void frameAt(const Vector2& at)
    {
        cursor(at.x, at.y);
        world.input().process();
        cButtonPrototype::Process();
        frames(1);
        tips->process();
    }
    void press(const Vector2& at)
    {
        world.inputDevices().mouseButton(0, true);
        frameAt(at);
    }
    void release(const Vector2& at)
    {
        world.inputDevices().mouseButton(0, false);
        frameAt(at);
    }

    // A tip on the far corner's piece, its text block moved so that its OK button lies over the piece given.
    cBlockingTip* tipWithOkOver(cItem* piece)
    {
        EXPECT_TRUE(tips->tryShowTip(Tip_ROUND_START, at(0, 3), Vector2(-1, -1), true));
        cBlockingTip* view = tips->getCurrentView();
        if (view == nullptr)
            return nullptr;
        const Vector2 ok = view->getOkButton()->getPosition();
        const Vector2 ground = view->getTextGround()->getPosition();
        const Vector2 target = piece->getPosition();
        view->getTextGround()->setPosition(Vector2(ground.x + target.x - ok.x, ground.y + target.y - ok.y));
        return view;
    }

    cTutorials* tips = nullptr;
};

} // namespace

TEST_F(TipsOverBoardTest, APressAndReleaseOnATipsOkCloseItAndNeverReachThePieceBeneath)
{
    struct sCase
    {
        const char* name;
        // The yellow piece was selected by a click before the tip came, so a press on the green one would trade.
        Bool selectedBefore;
        // The tip goes (its piece matched, the level paused) while the button is held; the release lands after.
        Bool tipGoesBeforeRelease;
    };
    const sCase cases[] = {
        {"nothing selected, released on the OK", false, false},
        {"a neighbour selected, released on the OK", true, false},
        {"nothing selected, the tip gone before the release", false, true},
        {"a neighbour selected, the tip gone before the release", true, true},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        tips->clear();
        layShown();
        cItem* yellow = at(2, 0);
        cItem* green = at(2, 1);
        ASSERT_NE(yellow, nullptr);
        ASSERT_NE(green, nullptr);
        if (c.selectedBefore)
        {
            frameAt(yellow->getPosition());
            press(yellow->getPosition());
            release(yellow->getPosition());
            ASSERT_TRUE(yellow->isSelected());
        }

        cBlockingTip* view = tipWithOkOver(green);
        ASSERT_NE(view, nullptr);
        const Vector2 ok = view->getOkButton()->getPosition();
        frameAt(ok);
        press(ok);
        EXPECT_EQ(view->getOkButton()->getState(), BS_PRESSED);
        if (c.tipGoesBeforeRelease)
        {
            tips->hideTip(Tip_ROUND_START, true);
            frameAt(ok);
        }
        release(ok);

        // The tip has closed: none is current, and its view fades out or is gone.
        EXPECT_EQ(tips->getCurrentTip(), Tip_NONE);
        EXPECT_TRUE(!view->isVisible() || view->getFadeState() == 2);
        EXPECT_FALSE(green->isSelected());
        EXPECT_EQ(yellow->isSelected(), c.selectedBefore);
        settle();
        EXPECT_EQ(game->steps, 0);
        EXPECT_EQ(text(), TextGrid::normalize(oneMove)) << "no piece moved";
    }
}

// A tip over the board: the real tips manager with the shipped catalogue and views, over a real board of pieces,
// played through the input layer and the button pass as a frame runs them. A press and a release on the tip's OK
// or on its text block never reach the piece drawn beneath them. On the shipped board a tip's box stays inside the
// window wherever its piece stands, and a lock opened under its tip ends the tip as done.
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cTextAnimButton.h"
#include "src/Game/Board/Items/cLockedItem.h"
#include "src/Tutorial/cBlockingTip.h"
#include "tests/src/Tutorial/boardTipsFixture.h"

#include <gtest/gtest.h>

namespace
{

// Played through the input layer and the button pass, as a frame runs them.
class TipsOverBoardTest : public cBoardTipsFixture
{
protected:
    // A new board as the level shows it: on screen and in play.
    void layShown()
    {
        lay(oneMove);
        showBoard();
    }

    // The input half of a frame with the pointer at a place, then the board's, the tip view's and the tips' steps.
    void frameAt(const Vector2& at)
    {
        cursor(at.x, at.y);
        world.input().process();
        cButtonPrototype::Process();
        frames(1);
        if (cBlockingTip* view = tips->getCurrentView(); view != nullptr && view->isEnabled())
            view->process();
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

    // A new board with no tip, its yellow piece and green neighbour; the yellow one selected by a click if asked.
    void layTwoNeighbours(Bool selectYellow, cItem*& yellow, cItem*& green)
    {
        tips->clear();
        layShown();
        yellow = at(2, 0);
        green = at(2, 1);
        ASSERT_NE(yellow, nullptr);
        ASSERT_NE(green, nullptr);
        if (selectYellow)
        {
            frameAt(yellow->getPosition());
            press(yellow->getPosition());
            release(yellow->getPosition());
            ASSERT_TRUE(yellow->isSelected());
        }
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

    // The same tip with its text block's middle moved over the piece given.
    cBlockingTip* tipWithTextOver(cItem* piece)
    {
        EXPECT_TRUE(tips->tryShowTip(Tip_ROUND_START, at(0, 3), Vector2(-1, -1), true));
        cBlockingTip* view = tips->getCurrentView();
        if (view == nullptr)
            return nullptr;
        view->getTextGround()->setPosition(piece->getPosition());
        return view;
    }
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
        cItem* yellow = nullptr;
        cItem* green = nullptr;
        ASSERT_NO_FATAL_FAILURE(layTwoNeighbours(c.selectedBefore, yellow, green));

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

TEST_F(TipsOverBoardTest, APressAndReleaseOnATipsTextBlockNeverReachThePieceBeneath)
{
    struct sCase
    {
        const char* name;
        // The yellow piece was selected by a click before the tip came, so a press on the green one would trade.
        Bool selectedBefore;
        // The tip's close block has run out: a press outside its OK closes it.
        Bool closeBlockOver;
    };
    const sCase cases[] = {
        {"nothing selected, the tip still blocked from closing", false, false},
        {"a neighbour selected, the tip still blocked from closing", true, false},
        {"nothing selected, the press closes the tip", false, true},
        {"a neighbour selected, the press closes the tip", true, true},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cItem* yellow = nullptr;
        cItem* green = nullptr;
        ASSERT_NO_FATAL_FAILURE(layTwoNeighbours(c.selectedBefore, yellow, green));

        cBlockingTip* view = tipWithTextOver(green);
        ASSERT_NE(view, nullptr);
        const Vector2 body = green->getPosition();
        ASSERT_TRUE(view->getTextGround()->isVisible());
        ASSERT_FALSE(view->getOkButton()->pointInRect(body)) << "the point lies on the OK, not on the text";
        if (c.closeBlockOver)
            view->setBlockCloseTimer(-1);
        frameAt(body);
        EXPECT_NE(green->getState(), BS_HOVER) << "the piece beneath the text is not under the pointer";
        press(body);
        EXPECT_NE(green->getState(), BS_PRESSED);
        release(body);

        EXPECT_EQ(tips->getCurrentTip() == Tip_NONE, c.closeBlockOver);
        EXPECT_FALSE(green->isSelected());
        EXPECT_EQ(yellow->isSelected(), c.selectedBefore);
        tips->clear();
        settle();
        EXPECT_EQ(game->steps, 0);
        EXPECT_EQ(text(), TextGrid::normalize(oneMove)) << "no piece moved";
    }
}

namespace
{

// The shipped board (8 x 8 cells of 64 pixels, right of the window's middle) with the shipped tips manager and
// views, in the 800 x 600 window of the shipped settings; locked pieces at the board's corners and edges.
class TipsOnTheShippedBoardTest : public cSpecialItemsFixture
{
protected:
    void SetUp() override
    {
        cTutorials::hooks = sTipHooks();
        make(8, 8);
        lay(grid());
        player = std::make_unique<cPlayer>(u"Tester");
        tips = new cTutorials();
    }
    void TearDown() override
    {
        tips->clear();
        delete tips;
        cTutorials::hooks = sTipHooks();
        cSpecialItemsFixture::TearDown();
    }

    static Bool isAnchor(UInt c, UInt r) { return (c == 0 || c == 3 || c == 7) && (r == 0 || r == 4 || r == 7); }
    // The board's grid; the pieces at the given cells carry a key.
    static String grid(const std::vector<std::pair<UInt, UInt>>& keys = {})
    {
        String text;
        for (UInt r = 0; r < 8; ++r)
            for (UInt c = 0; c < 8; ++c)
            {
                text += std::to_string((c + 2 * r) % 5);
                if (isAnchor(c, r))
                    text += "L";
                for (const auto& [kc, kr] : keys)
                    if (kc == c && kr == r)
                        text += "k";
                text += c < 7 ? " " : (r < 7 ? " / " : "");
            }
        return text;
    }

    cTutorials* tips = nullptr;
};

} // namespace

TEST_F(TipsOnTheShippedBoardTest, EveryTipBoxStaysInsideTheWindowWhereverItsPieceStands)
{
    const Float width = 2 * cTutorials::screenCenterX;
    const Float height = 2 * cTutorials::screenCenterY;
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    // The box: the text ground, which carries the text and the OK button.
    auto expectInside = [&](const char* form) {
        cBlockingTip* view = tips->getCurrentView();
        ASSERT_NE(view, nullptr) << form;
        const cPicture* box = view->getTextGround();
        ASSERT_TRUE(box->isVisible()) << form;
        const Vector2 at = box->getPosition();
        const Vector2 size = box->getSize();
        EXPECT_TRUE(at.x - size.x / 2 >= 0 && at.y - size.y / 2 >= 0 && at.x + size.x / 2 <= width &&
                    at.y + size.y / 2 <= height)
            << form << ": the box spans " << at.x - size.x / 2 << "," << at.y - size.y / 2 << " to "
            << at.x + size.x / 2 << "," << at.y + size.y / 2;
        tips->clear();
    };
    for (UInt r = 0; r < 8; ++r)
        for (UInt c = 0; c < 8; ++c)
        {
            if (!isAnchor(c, r))
                continue;
            cItem* lock = at(c, r);
            ASSERT_NE(lock, nullptr);
            // Aimed at the piece itself, from each neighbour (a key beside the lock), and from the far side of the
            // board.
            std::vector<std::pair<String, Vector2>> targets = {{"the piece itself", Vector2(-1, -1)},
                                                               {"the far corner", at(7 - c, 7 - r)->getPosition()}};
            for (Int dr = -1; dr <= 1; ++dr)
                for (Int dc = -1; dc <= 1; ++dc)
                    if ((dc != 0 || dr != 0) && Int(c) + dc >= 0 && Int(c) + dc < 8 && Int(r) + dr >= 0 &&
                        Int(r) + dr < 8)
                        targets.emplace_back("the neighbour " + std::to_string(dc) + "," + std::to_string(dr),
                                             at(UInt(Int(c) + dc), UInt(Int(r) + dr))->getPosition());
            for (const auto& [name, target] : targets)
            {
                SCOPED_TRACE("the lock at " + std::to_string(c) + "," + std::to_string(r) + ", aimed from " + name);
                ASSERT_TRUE(tips->tryShowTip(Tip_CAGE_ELEMENT, lock, target, true));
                expectInside("the board's item tip");
            }
            // A general tip at the piece, with no rectangle, on either view.
            for (Int kind : {0, 1})
            {
                SCOPED_TRACE("a general tip at " + std::to_string(c) + "," + std::to_string(r) + " on view " +
                             std::to_string(kind));
                ASSERT_TRUE(tips->tryShowTip(Tip_TIME_BAR, kind, lock->getPosition(), Rect{}, nullptr, true));
                expectInside("the general tip");
            }
        }
}

TEST_F(TipsOnTheShippedBoardTest, ALockOpenedUnderItsTipEndsTheTipAsDone)
{
    // Keys beside two locks. The first key's piece offers the lock's tip, aimed from the key.
    lay(grid({{2, 4}, {1, 0}}));
    at(2, 4)->checkTutorialShow();
    ASSERT_EQ(tips->getCurrentTip(), Tip_CAGE_ELEMENT);
    cItem* lock = at(3, 4);
    ASSERT_EQ(tips->getCurrentView()->getItem(), lock);
    // The player brought the key: what the tip asked for is done, though he never closed it.
    auto* locked = dynamic_cast<cLockedItem*>(lock);
    ASSERT_NE(locked, nullptr);
    locked->unlock();
    EXPECT_EQ(tips->getCurrentView(), nullptr);
    EXPECT_TRUE(tips->isCompleted(Tip_CAGE_ELEMENT));
    EXPECT_TRUE(cPlayer::getInstance()->getTutorialShowed(Tip_CAGE_ELEMENT));
    // Not offered again: past the show delay (frames of the pieces and of the tips manager) the key beside the
    // other lock offers nothing.
    for (Int i = 0; i < 40; ++i)
    {
        frames(1, 0.125f);
        tips->process();
    }
    ASSERT_LT(tips->getShowDelayCountdown(), 0);
    at(1, 0)->checkTutorialShow();
    EXPECT_EQ(tips->getCurrentView(), nullptr);
    EXPECT_NE(tips->getCurrentTip(), Tip_CAGE_ELEMENT);
}

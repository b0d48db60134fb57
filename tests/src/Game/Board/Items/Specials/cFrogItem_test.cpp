#include "src/Game/Board/Items/Specials/cFrogItem.h"

#include "tests/src/Game/Board/boardWorld.h"

#include <gtest/gtest.h>

namespace
{

using TextGrid::normalize;

// A frog in the middle; its first pattern reaches two cells straight away on each side. Above it, the swap makes a
// line only for the frog (the two 2s of the top row).
const char* const frogOnly = "2 2 1 3 4 / 3 4 5 1 2 / 1 5 2^1 4 3 / 4 1 3 5 1 / 5 3 4 2 5";
// The same, and to its right a 5 that lines up below the frog's cell when it comes there.
const char* const both = "2 2 1 3 4 / 3 4 5 1 2 / 1 5 2^1 4 5 / 4 1 5 5 1 / 5 3 4 2 5";

class FrogItemTest : public cSpecialItemsFixture
{
protected:
    cFrogItem* frog() const { return at<cFrogItem>(2, 2); }

    // The cells of the frog's targets, in their order.
    String targets(const cFrogItem& item) const
    {
        String text;
        for (const cFrogItem::sTarget& target : item.getMoves())
        {
            const cBasicCell* at = target.item->getCell();
            text += "(" + std::to_string(at->getColumn()) + "," + std::to_string(at->getRow()) + ")";
        }
        return text;
    }

    void press(cItem& item, const Vector2& point)
    {
        cursor(point.x, point.y);
        item.clicked();
    }
    void release(cItem& item, const Vector2& point)
    {
        cursor(point.x, point.y);
        item.unclicked();
    }
};

} // namespace

TEST_F(FrogItemTest, TargetsAreTheItemsWhoseSwapMakesAMatchForEitherSide)
{
    make(5, 5);
    struct sCase
    {
        const char* name;
        const char* grid;
        const char* targets;
    };
    const sCase cases[] = {
        {"a match only for the frog", frogOnly, "(2,0)"},
        {"and one only for the target", both, "(2,0)(4,2)"},
        {"a locked target is never offered", "2 2 1 3 4 / 3 4 5 1 2 / 1 5 2^1 4 5L / 4 1 5 5 1 / 5 3 4 2 5", "(2,0)"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        lay(c.grid);
        cFrogItem* item = frog();
        ASSERT_NE(item, nullptr);
        press(*item, item->getPosition());
        EXPECT_TRUE(item->isSelected());
        EXPECT_TRUE(item->areTargetsShown());
        EXPECT_EQ(targets(*item), c.targets);
        EXPECT_TRUE(board->isDarkCells());
        release(*item, item->getPosition());
        EXPECT_TRUE(item->isSelected()) << "released on itself";
        press(*item, item->getPosition());
        EXPECT_FALSE(item->isSelected()) << "pressed again";
        EXPECT_TRUE(item->getMoves().empty());
        item->unclicked();
    }

    // Released away from both the frog and its targets, it lets go.
    lay(frogOnly);
    press(*frog(), frog()->getPosition());
    frog()->unclicked();
    release(*frog(), cell(0, 4)->getPosition());
    EXPECT_FALSE(frog()->isSelected());
    EXPECT_FALSE(board->isDarkCells());
}

TEST_F(FrogItemTest, AJumpThatMatchesUsesAMoveAndOneThatNoLongerDoesStillTradesPlaces)
{
    make(5, 5);
    lay(frogOnly);
    cFrogItem* item = frog();
    cItem* target = at(2, 0);
    press(*item, item->getPosition());
    item->unclicked();
    release(*item, target->getPosition());
    EXPECT_EQ(game->steps, 1);
    EXPECT_EQ(item->getJumpCount(), 1u);
    EXPECT_FALSE(item->isSelected());
    settle();
    EXPECT_EQ(text(), normalize(". . . 3 4 / 3 4 5 1 2 / 1 5 1 4 3 / 4 1 3 5 1 / 5 3 4 2 5"));

    // The board changed after the scan: the jump trades places without a match and without a move.
    lay(frogOnly);
    item = frog();
    target = at(2, 0);
    press(*item, item->getPosition());
    item->unclicked();
    at(0, 0)->setColor(eItemColor(3));
    ASSERT_TRUE(item->interchange(*target));
    EXPECT_EQ(game->steps, 0);
    EXPECT_EQ(item->getJumpCount(), 1u);
    // The jump takes the piece's interchange time.
    frames(3, 0.05f);
    EXPECT_TRUE(item->isInterchanging());
    frames(2, 0.05f);
    settle();
    EXPECT_EQ(at(2, 0), item);
    EXPECT_EQ(at(2, 2), target);
    EXPECT_EQ(item->getPosition().y, cell(2, 0)->getPosition().y);

    // A target outside the scan is refused.
    EXPECT_FALSE(item->interchange(*at(0, 0)));

    // A copy counts its own jumps.
    std::unique_ptr<cItem> copy(item->clone());
    EXPECT_EQ(dynamic_cast<cFrogItem*>(copy.get())->getJumpCount(), 0u);
}

TEST_F(FrogItemTest, ThePossibleMoveIsAJumpAndATargetThatLeftIsDroppedBeforeUse)
{
    make(5, 5);
    lay(both);
    cFrogItem* item = frog();
    cBasicItem::sPossibleMove move;
    ASSERT_TRUE(item->findPossibleMatch(move));
    EXPECT_EQ(move.first, item);
    EXPECT_EQ(move.second, at(2, 0));
    EXPECT_TRUE(item->getMoves().empty());

    // Selected, then a target leaves the board before the release over its cell.
    press(*item, item->getPosition());
    item->unclicked();
    ASSERT_EQ(item->getMoves().size(), 2u);
    const Vector2 gone = cell(4, 2)->getPosition();
    at(4, 2)->release();
    cScavenger::freeAll();
    release(*item, gone);
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(item->getJumpCount(), 0u);
    EXPECT_EQ(at(2, 2), item);
}

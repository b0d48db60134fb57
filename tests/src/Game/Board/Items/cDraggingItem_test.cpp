/*
 * Drives a draggable piece on a 3 x 3 special board through the cursor. drag() presses the piece,
 * moves the pointer and runs one 0.01 s frame, after which the piece is either still dragging or
 * has decided. The tests pin the exact threshold boundary and which side neighbour a diagonal drag
 * picks. They also cover a drag off the board's edge and the raised depth a selected piece keeps
 * until its next move ends. Finally they check the short nudge shown when nothing can take the
 * drag. Looping tests relay the same grid with refill() so every case starts alike.
 */
#include "src/Game/Board/Items/cDraggingItem.h"

#include "tests/src/Game/Board/boardWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class DraggingItemTest : public cSpecialBoardFixture
{
protected:
    // Presses the piece with the cursor on it, moves the cursor by the offset and runs one frame.
    void drag(cDraggingItem* item, Float dx, Float dy)
    {
        // The press is made at the piece's own position, so the offset passed in is the whole drag
        // distance.
        const Vector2 at = item->getPosition();
        cursor(at.x, at.y);
        item->clicked();
        cursor(at.x + dx, at.y + dy);
        frames(1, 0.01f);
    }
};

} // namespace

TEST_F(DraggingItemTest, ADragExactlyAtTheThresholdWaitsAndOnePastItDecides)
{
    make("0 1 2 / 1 2 0 / 2 0 1");
    auto* item = at<cDraggingItem>(1, 1);
    cItem* below = at(1, 2);
    ASSERT_NE(item, nullptr);
    ASSERT_GT(item->getDragThresholdSq(), 0);
    // sqrt can round up, so reach is stepped down one float at a time until its square is at most
    // the threshold, keeping the drag exactly on it and not past it.
    Float reach = std::sqrt(item->getDragThresholdSq());
    while (reach * reach > item->getDragThresholdSq())
        reach = std::nextafter(reach, 0.0f);
    drag(item, 0, reach);
    EXPECT_TRUE(item->isDragging());
    EXPECT_TRUE(item->isSelected());
    // While selected the piece is raised to 100 + 6 * 2, against the 45 + 6 * 2 it settles back to
    // at (1, 1).
    EXPECT_EQ(item->getDeep(), 100 + 6 * 2);
    EXPECT_FALSE(item->isInterchanging());
    // One percent past the threshold, downwards, decides the drag: the piece drops its selection
    // and starts trading with the one below.
    cursor(item->getPosition().x, item->getPosition().y + reach * 1.01f);
    frames(1, 0.01f);
    EXPECT_FALSE(item->isDragging());
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->isInterchanging());
    EXPECT_EQ(item->getPartner(), below);
}

TEST_F(DraggingItemTest, TheNeighbourWithinFortyFiveDegreesTakesTheEarlierDirectionOnTies)
{
    struct sCase
    {
        const char* name;
        Float dx, dy;
        UInt column, row;
    };
    // Diagonals lie exactly on 45 degrees, so each picks whichever side comes first in the order
    // down, left, up, right: right-down goes down, up-right goes up.
    const sCase cases[] = {
        {"down", 0, 1, 1, 2},       {"left", -1, 0, 0, 1},     {"up", 0, -1, 1, 0},       {"right", 1, 0, 2, 1},
        {"down-left", -1, 1, 1, 2}, {"left-up", -1, -1, 0, 1}, {"up-right", 1, -1, 1, 0}, {"right-down", 1, 1, 1, 2},
    };
    make("0 1 2 / 1 2 0 / 2 0 1");
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        refill("0 1 2 / 1 2 0 / 2 0 1");
        auto* item = at<cDraggingItem>(1, 1);
        cItem* expected = at(c.column, c.row);
        // 60 pixels along each set axis, far enough that the single frame decides the drag.
        drag(item, c.dx * 60, c.dy * 60);
        EXPECT_FALSE(item->isDragging());
        EXPECT_EQ(item->getPartner(), expected);
    }
}

TEST_F(DraggingItemTest, ADragOffTheEdgeLeavesThePieceInItsCellDeselected)
{
    make("0 1 2 / 1 2 0 / 2 0 1");
    auto* item = at<cDraggingItem>(0, 0);
    // There is no cell left of column 0, so the drag ends with no partner.
    drag(item, -60, 0);
    EXPECT_FALSE(item->isDragging());
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(item->getPartner(), nullptr);
    settle();
    EXPECT_EQ(at(0, 0), item);
    // Back in its cell it sits at 45, the unraised base also used at (1, 1).
    EXPECT_EQ(item->getDeep(), 45);
    EXPECT_EQ(game->steps, 0);
}

TEST_F(DraggingItemTest, ReleasedBeforeTheThresholdThePieceStaysSelectedAndRaisedUntilItsNextMoveEnds)
{
    make("0 1 2 / 1 2 0 / 2 0 1");
    auto* item = at<cDraggingItem>(1, 1);
    // A 2-pixel drag stays under the threshold, so the piece is still dragging when released.
    drag(item, 2, 0);
    ASSERT_TRUE(item->isDragging());
    item->unclicked();
    EXPECT_FALSE(item->isDragging());
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(item->getDeep(), 100 + 6 * 2);
    // Half a second of frames does not lower it.
    frames(10, 0.05f);
    EXPECT_EQ(item->getDeep(), 100 + 6 * 2);
    // Its next move ends back among its neighbours' depths.
    item->cancelMove();
    settle();
    EXPECT_EQ(at(1, 1), item);
    EXPECT_EQ(item->getDeep(), 45 + 6 * 2);
}

TEST_F(DraggingItemTest, ADragOntoAnEmptyCellOrABusyNeighbourNudgesThePieceTowardsItAndBack)
{
    // Nothing can take the drag: the piece is let go where it is, no move is used, and it nudges a tenth of the way
    // towards that cell and back (0.15 s), so the drag is seen to be taken.
    struct sCase
    {
        const char* name;
        const char* grid;
        Bool busy;
    };
    const sCase cases[] = {
        {"an empty cell", "0 1 . / 1 2 . / 2 0 1", false},
        {"a busy neighbour", "0 1 2 / 1 2 0 / 2 0 1", true},
    };
    make("0 1 2 / 1 2 0 / 2 0 1");
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The empty-cell grid leaves the top two cells of column 2 blank, so (2, 1), where the
        // drag points, is empty.
        refill(c.grid);
        game->steps = 0;
        auto* item = at<cDraggingItem>(1, 1);
        if (c.busy)
            at(2, 1)->setBusy(true);
        const Vector2 home = item->getPosition();
        // The distance between two horizontally adjacent cells, against which the nudge is
        // measured.
        const Float pitch = cell(2, 1)->getPosition().x - home.x;
        drag(item, 60, 0);
        EXPECT_FALSE(item->isDragging());
        EXPECT_FALSE(item->isSelected());
        EXPECT_EQ(item->getPartner(), nullptr);
        EXPECT_TRUE(item->isShaking());
        // Halfway through the nudge the piece stands furthest towards the cell.
        frames(7, 0.01f);
        EXPECT_NEAR(item->getPosition().x - home.x, 0.1f * pitch, 0.02f * pitch);
        EXPECT_FLOAT_EQ(item->getPosition().y, home.y);
        // Twenty more frames bring the total to 0.27 s, past the nudge's end.
        frames(20, 0.01f);
        EXPECT_FALSE(item->isShaking());
        EXPECT_EQ(item->getPosition(), home);
        EXPECT_EQ(at(1, 1), item);
        EXPECT_EQ(game->steps, 0);
        if (c.busy)
            at(2, 1)->setBusy(false);
    }
}

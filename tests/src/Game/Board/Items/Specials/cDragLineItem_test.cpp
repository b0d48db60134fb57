/*
 * Exercises the drag-line piece through its press, cursor and release calls: a fixture helper
 * presses it, moves the cursor in four equal steps of one 0.01 s frame each and, by default,
 * releases it. Tests then settle the board and compare its text, the move count and item flags.
 * They cover rounding a drag to whole cells, which pieces stop or join the line by upgrade,
 * pulling a piece into a gap, the pull direction, the ghost, releasing or freeing the item
 * mid-drag, and blockers that animate at either end. wholeCells is also checked directly.
 */
#include "src/Game/Board/Items/Specials/cDragLineItem.h"

#include "tests/src/Game/Board/boardWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

using TextGrid::normalize;

class DragLineItemTest : public cSpecialItemsFixture
{
protected:
    // Presses the drag-line in the cell, moves the cursor by cells along the row in a few frames and, unless told
    // otherwise, releases it there.
    cDragLineItem* drag(UInt column, UInt row, Float cells, Bool release = true)
    {
        // A missing drag-line fails the test but still returns null, so callers can assert before
        // using the result.
        auto* line = at<cDragLineItem>(column, row);
        EXPECT_NE(line, nullptr);
        if (line == nullptr)
            return nullptr;
        const Vector2 from = line->getPosition();
        cursor(from.x, from.y);
        line->clicked();
        const Float width = board->getCellSize().x;
        // Each of the four steps adds a quarter of the distance; for example, 1.5 cells on
        // 64-pixel cells moves the cursor by 24, 48, 72 and 96 pixels, with one frame after each
        // so the line can follow.
        for (Int step = 1; step <= 4; ++step)
        {
            cursor(from.x + cells * width * Float(step) / 4, from.y);
            frames(1, 0.01f);
        }
        // With release false the caller keeps the line held, so it can inspect the built line
        // before calling unclicked.
        if (release)
            line->unclicked();
        return line;
    }
};

} // namespace

TEST_F(DragLineItemTest, ReleasedLinesRoundToWholeCellsAndStayOnlyWhenTheyMatch)
{
    make(5, 1);
    struct sCase
    {
        const char* name;
        const char* before;
        Float cells;
        const char* after;
        Int steps;
    };
    const sCase cases[] = {
        {"one cell right makes a match", "1 1 2 1^1 1", 1.0f, ". . . 2 1^1", 1},
        {"1.4 cells round to one", "1 1 2 1^1 1", 1.4f, ". . . 2 1^1", 1},
        {"1.5 cells round to two: no match, back", "1 2 1^1 3 4", 1.5f, "1 2 1^1 3 4", 0},
        {"0.49 cells round to none", "1 1 2 1^1 1", 0.49f, "1 1 2 1^1 1", 0},
        {"half a cell left rounds to one", "1 2 3 1^1 1", -0.5f, "2 3 . . .", 1},
        {"a whole turn glides back below upgrade 2", "1 2 1^1 3 4", 5.0f, "1 2 1^1 3 4", 0},
        {"a whole turn stands at upgrade 2", "1 2 1^1u2 3 4", 5.0f, "1 2 1^1u2 3 4", 1},
        {"no match at upgrade 2 stays shifted", "1 2 1^1u2 3 4", 1.0f, "4 1 2 1^1u2 3", 1},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        lay(c.before);
        UInt column = 0;
        // The drag-line's column differs by case, so it is found by scanning the single row.
        while (at<cDragLineItem>(column, 0) == nullptr)
            ++column;
        cDragLineItem* line = drag(column, 0, c.cells);
        ASSERT_NE(line, nullptr);
        settle();
        EXPECT_EQ(text(), normalize(c.after));
        EXPECT_EQ(game->steps, c.steps);
        // After settling, no item may stay busy and each control's x must sit on its cell's x, so
        // a line that glides back leaves nothing offset.
        for (iBoardItem* item : boardItems)
        {
            EXPECT_FALSE(dynamic_cast<cItem*>(item)->isBusy());
            EXPECT_EQ(item->control().getPosition().x, dynamic_cast<cItem*>(item)->getBoardCell()->getPosition().x);
        }
    }
}

TEST_F(DragLineItemTest, WholeCellsRoundHalfAwayFromZeroAndNarrowCellsCountAsOne)
{
    struct sCase
    {
        Float offset, width;
        Int cells;
    };
    // Each case is offset, width and expected cells: 1.4*64 gives 1 and 1.5*64 gives 2; -0.5*64
    // gives -1 because halves round away from zero; widths of 0.5, 0 and -4 count as one cell, so
    // 2.5 over -4 gives 3.
    const sCase cases[] = {{1.4f * 64, 64, 1}, {1.5f * 64, 64, 2}, {-0.5f * 64, 64, -1}, {0.49f * 64, 64, 0},
                           {0, 64, 0},         {3, 0.5f, 3},       {-3, 0, -3},          {2.5f, -4, 3}};
    for (const sCase& c : cases)
        EXPECT_EQ(cDragLineItem::wholeCells(c.offset, c.width), c.cells) << c.offset << " / " << c.width;
}

TEST_F(DragLineItemTest, BlockersStopTheLineByUpgradeAndAPressWithoutADragKeepsTheSelection)
{
    make(5, 1);
    struct sCase
    {
        const char* name;
        const char* row;
        Bool built;
    };
    const sCase cases[] = {
        {"a locked piece blocks at upgrade 0", "1 2 1^1 3L 4", false},
        {"and joins at upgrade 1", "1 2 1^1u1 3L 4", true},
        {"a caged piece joins at upgrade 1", "1 2 1^1u1 3C 4", true},
        {"an informal piece always blocks", "1 2 1^1u2 0I 4", false},
        {"an empty end with nothing to pull fails", ". . 1^1 . .", false},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        lay(c.row);
        const String before = text();
        // The line is held unreleased so the built line and drag state can be read; the expected
        // drag state is 1 when a line was built and 0 otherwise.
        cDragLineItem* line = drag(2, 0, 0.6f, false);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(!line->getLine().empty(), c.built);
        EXPECT_EQ(line->getDragState(), c.built ? 1 : 0);
        line->unclicked();
        settle();
        // Every case must end unchanged with no move counted, whether or not a line was built.
        EXPECT_EQ(text(), before);
        EXPECT_EQ(game->steps, 0);
    }

    lay("1 2 1^1 3 4");
    auto* line = at<cDragLineItem>(2, 0);
    cursor(line->getPosition().x, line->getPosition().y);
    line->clicked();
    // A 20-pixel nudge builds no line; after the release the piece is still selected and no move
    // has been used.
    cursor(line->getPosition().x + 20, line->getPosition().y);
    frames(2, 0.01f);
    line->unclicked();
    frames(2, 0.01f);
    EXPECT_TRUE(line->isSelected());
    EXPECT_TRUE(line->getLine().empty());
    EXPECT_EQ(game->steps, 0);
}

TEST_F(DragLineItemTest, TheLinePullsAnItemIntoAGapAndFailsWithoutOne)
{
    make(4, 2);
    // The gap at (1,1) is filled by pulling the 5 down from the cell above it, so the line holds
    // four entries and the 5 already sits in row 1 before the release.
    lay(". 5 . . / 1 . 1^1 3");
    cDragLineItem* line = drag(2, 1, 0.4f, false);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->getLine().size(), 4u);
    EXPECT_EQ(at(1, 1)->getColor(), 5);
    line->unclicked();
    settle();
    EXPECT_EQ(text(), normalize(". . . . / 1 5 1^1 3"));

    // With nothing above the gap there is nothing to pull: no line is built and the drag state
    // stays 0.
    lay(". . . . / 1 . 1^1 3");
    line = drag(2, 1, 0.4f, false);
    EXPECT_TRUE(line->getLine().empty());
    EXPECT_EQ(line->getDragState(), 0);
    line->unclicked();
}

TEST_F(DragLineItemTest, PullSoundsFollowTheDirectionAndStopAfterAQuietMoment)
{
    make(5, 1);
    lay("1 2 1^1 3 4");
    const Vector2 from = cell(2, 0)->getPosition();
    cDragLineItem* line = drag(2, 0, 0.5f, false);
    ASSERT_NE(line, nullptr);
    // After a half-cell drag to the right the pull is 1; moving the cursor back to 2 pixels past
    // the start turns it to -1. It drops to 0 only once the cursor has stood still for longer than
    // 0.08 s, which the next two 0.05 s frames span.
    EXPECT_EQ(line->getPulling(), 1);
    cursor(from.x + 2, from.y);
    frames(1, 0.05f);
    EXPECT_EQ(line->getPulling(), -1);
    frames(1, 0.05f); // 0.05 s still
    EXPECT_EQ(line->getPulling(), -1);
    frames(1, 0.05f); // 0.1 s still: past 0.08 s
    EXPECT_EQ(line->getPulling(), 0);

    // The ghost draws the item that crosses an end at the other end.
    EXPECT_TRUE(line->getGhost()->isOwnVisible());
    line->unclicked();
    settle();
    EXPECT_FALSE(line->getGhost()->isOwnVisible());
}

TEST_F(DragLineItemTest, ReleasingOrFreeingTheItemMidDragFreesItsLine)
{
    make(5, 1);
    lay("1 2 1^1 3 4");
    cDragLineItem* line = drag(2, 0, 0.5f, false);
    ASSERT_EQ(line->getLine().size(), 5u);
    std::vector<cItem*> others;
    for (const cDragLineItem::sLineEntry& entry : line->getLine())
        if (entry.item != line)
            others.push_back(entry.item);
    // release must clear the busy flag of every other item it held and hide the highlight.
    line->release();
    for (cItem* item : others)
        EXPECT_FALSE(item->isBusy());
    EXPECT_FALSE(line->getHighlight()->isOwnVisible());
    frames(1, 0.01f);
    settle();

    lay("1 2 1^1 3 4");
    line = drag(2, 0, 1.0f, false);
    // After forceFree the item reports itself freed, empties its line and leaves the row as it
    // was; a later press and 64-pixel drag must build nothing.
    line->forceFree();
    EXPECT_TRUE(line->getLine().empty());
    EXPECT_TRUE(line->isFreed());
    settle();
    EXPECT_EQ(text(), normalize("1 2 1^1 3 4"));
    frames(2, 0.01f);
    const Vector2 from = line->getPosition();
    cursor(from.x, from.y);
    line->clicked();
    cursor(from.x + 64, from.y);
    frames(2, 0.01f);
    EXPECT_TRUE(line->getLine().empty()) << "it never drags again";
    EXPECT_FALSE(line->isBusy());
}

TEST_F(DragLineItemTest, EachBlockerFoundAtEitherEndJumps)
{
    make(5, 1);
    struct sCase
    {
        const char* name;
        const char* row;
        std::vector<UInt> jumping; // the columns of the blockers that jump
    };
    const sCase cases[] = {
        {"blocked ahead", "2 0 1^1 3L 4", {3}},
        {"blocked behind", "2 3L 1^1 0 4", {1}},
        {"blocked at both ends", "2 3L 1^1 3L 4", {1, 3}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        lay(c.row);
        // Dragged to the right: ahead is the right end, behind the left one.
        cDragLineItem* line = drag(2, 0, 0.6f, false);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->getDragState(), 0);
        // Only the blockers at the listed columns animate; every other piece must stay still.
        for (UInt column = 0; column < 5; ++column)
        {
            const Bool jumps = std::find(c.jumping.begin(), c.jumping.end(), column) != c.jumping.end();
            EXPECT_EQ(at(column, 0)->isAnimated(), jumps) << "column " << column;
        }
        line->unclicked();
        settle();
    }
}

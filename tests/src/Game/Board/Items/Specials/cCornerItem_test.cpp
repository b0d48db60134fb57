/*
 * Checks how corner pieces join matches: a fixture helper asks one cell's item to build a match
 * graph and draws that graph as a text grid. Two table-driven tests lay boards, compare the drawn
 * match with the expected one and confirm that no item is left flagged as matching. The first test
 * covers bent, straight and crossing lines, and checks that nothing bends once the board finishes.
 * The second covers the universal corner, whose colour must stay 0 while it joins neighbours of
 * other colours.
 */
#include "src/Game/Board/Items/Specials/cCornerItem.h"

#include "src/Game/Board/Matches/cMatchGraph.h"
#include "tests/src/Game/Board/boardWorld.h"

#include <gtest/gtest.h>

namespace
{

class CornerItemTest : public cSpecialItemsFixture
{
protected:
    // The match the item in the cell builds, drawn over the board: x for its items, . for the rest; "none" when it
    // builds nothing. No matching flag may be left behind.
    String matchOf(UInt column, UInt row)
    {
        // Each call builds a fresh graph, so nodes from an earlier case can't leak into this one.
        cMatchGraph match;
        const Bool built = at(column, row)->checkMatch(&match);
        // checkMatch must clear every matching flag it sets while searching; any leftover flag is
        // reported with its cell's column and row.
        for (cBasicCell* each : board->getCells())
            if (each->getItem() != nullptr)
            {
                EXPECT_FALSE(each->getItem()->isMatching()) << each->getColumn() << "," << each->getRow();
            }
        if (!built)
            return "none";
        String text;
        // Rows are joined by " / " and cells by single spaces, the same layout as the expected
        // strings; for example, a 3x3 board whose centre row alone matches gives ". . . / x x x /
        // . . .".
        for (UInt r = 0; r < board->getRows(); ++r)
        {
            if (r > 0)
                text += " / ";
            for (UInt c = 0; c < board->getCols(); ++c)
                text += String(c > 0 ? " " : "") + (match.hasNode(at(c, r)) ? "x" : ".");
        }
        return text;
    }
};

} // namespace

TEST_F(CornerItemTest, LinesOfItsColourBendAndMeetAtTheCorner)
{
    // make sizes the board once, and each case then re-lays its 3x3 grid with lay.
    make(3, 3);
    struct sCase
    {
        const char* name;
        const char* grid;
        UInt column, row;
        const char* match;
    };
    const sCase cases[] = {
        {"an L", "1 2 3 / 0 0^1 4 / 5 0 1", 1, 1, ". . . / x x . / . x ."},
        {"a straight line through it", "1 0 3 / 2 0^1 4 / 5 0 1", 1, 1, ". x . / . x . / . x ."},
        {"a cross of five", "1 0 3 / 0 0^1 0 / 5 0 1", 1, 1, ". x . / x x x / . x ."},
        {"a line turning at it, asked from the corner", "0 0 0^1 / 1 2 0 / 3 4 5", 2, 0, "x x x / . . x / . . ."},
        {"a line turning at it, asked from its far end", "0 0 0^1 / 1 2 0 / 3 4 5", 0, 0, "x x x / . . x / . . ."},
        {"a square of corners is one match of four", "0^1 0^1 1 / 0^1 0^1 2 / 3 4 5", 0, 0, "x x . / x x . / . . ."},
        {"an arm of one is too short", "1 2 3 / 0 0^1 4 / 5 1 2", 1, 1, "none"},
        {"a corner that could still fall matches all the same", "0 0^1 0 / 1 . 2 / 3 4 5", 1, 0,
         "x x x / . . . / . . ."},
        {"a plain piece there would not", "0 0 0 / 1 . 2 / 3 4 5", 1, 0, "none"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        lay(c.grid);
        EXPECT_EQ(matchOf(c.column, c.row), c.match);
    }

    // Once the board finishes no line bends.
    lay("1 0 3 / 0 0^1 0 / 5 0 1");
    // This is the same cross that matched five items in the table above.
    board->finish(game);
    EXPECT_EQ(matchOf(1, 1), "none");
}

TEST_F(CornerItemTest, TheUniversalCornerTakesEachNeighboursColourAndKeepsItsOwn)
{
    make(1, 5);
    struct sCase
    {
        const char* name;
        const char* grid;
        const char* match;
    };
    const sCase cases[] = {
        {"two of one colour above, two of another below", "2 / 2 / 0^2m / 1 / 1", "x / x / x / x / x"},
        {"only one of the colour above", "3 / 2 / 0^2m / 1 / 1", ". / . / x / x / x"},
        {"neighbours that all differ", "3 / 2 / 0^2m / 1 / 4", "none"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        lay(c.grid);
        auto* universal = at<cCornerUniversalItem>(0, 2);
        ASSERT_NE(universal, nullptr);
        EXPECT_EQ(matchOf(0, 2), c.match);
        // Whatever it matched, the universal corner must not take on a neighbour's colour.
        EXPECT_EQ(universal->getColor(), 0);
    }

    // A plain line that reaches it takes it in its own colour, and it stays colour 0.
    lay("3 / 2 / 0^2m / 1 / 1");
    EXPECT_EQ(matchOf(0, 4), ". / . / x / x / x");
    EXPECT_EQ(at(0, 2)->getColor(), 0);
}

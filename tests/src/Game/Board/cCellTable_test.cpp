/*
 * Tests the cell table through text grids from the fixture: rows are split by "/", tokens are
 * columns, "." is an empty cell and "#" a blocked one, and row 0 is the top, since items fall
 * toward higher rows. The tests cover how a grid is generated and linked, the entry cells and
 * per-column pools, the logical fall, the match checks and the match pass feeding the fixture's
 * matcher, settling to a fixed grid, and the possible-move search, including how many random draws
 * it makes.
 */
#include "src/Game/Board/cCellTable.h"

#include "src/Game/Board/Matches/cBasicMatch.h"
#include "tests/src/Game/Board/boardLogicFixture.h"

#include <gtest/gtest.h>

namespace
{

using TextGrid::itemAt;
using TextGrid::makeTable;
using TextGrid::normalize;
using TextGrid::toText;

// Adds nothing to cBoardLogicFixture, so each test gets that fixture's setup and teardown.
class CellTableTest : public cBoardLogicFixture
{
};

// A record that notes whether its match test was asked.
class cCountingItem : public cBasicItem
{
public:
    // Notes the call and then defers to the base class, so the match result is the same as for a
    // plain cBasicItem.
    Bool checkMatch(cMatchGraph* match) override
    {
        asked = true;
        return cBasicItem::checkMatch(match);
    }
    Bool asked = false;
};

} // namespace

// Cells are stored column by column: in a 3 x 2 table, index i holds column i / 2 and row i % 2,
// so index 3 is column 1, row 1.
TEST_F(CellTableTest, GeneratedGridIsColumnMajorWithLinksEntryCellsAndPools)
{
    cCellTable table;
    table.generateTable(3, 2);
    ASSERT_EQ(table.getCellCount(), 6u);
    const UInt order[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
    for (UInt i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        const cBasicCell* cell = table.getCells()[i];
        EXPECT_EQ(cell->getColumn(), order[i][0]);
        EXPECT_EQ(cell->getRow(), order[i][1]);
        // Each cell draws from the pool of its own column.
        EXPECT_EQ(cell->getPoolIndex(), order[i][0]);
        EXPECT_EQ(cell->getTable(), &table);
        EXPECT_EQ(table.getCell(order[i][0], order[i][1]), cell);
        EXPECT_EQ(cell->getPoint(), cPoint2(Int(order[i][0]), Int(order[i][1])));
        for (Int d = 0; d < 4; ++d)
        {
            const auto direction = static_cast<eCellDirection>(d);
            const cBasicCell::sLink& link = cell->getLink(direction);
            EXPECT_EQ(link.direction, direction);
            // The expected neighbour fixes the direction numbering: 0 is the next row, 1 the
            // previous column, 2 the previous row and 3 the next column.
            const Int column = Int(order[i][0]) + (d == 3) - (d == 1);
            const Int row = Int(order[i][1]) + (d == 0) - (d == 2);
            // Negative coordinates are ruled out here; positions past the far edges rely on
            // getCell returning nullptr, which the checks below confirm.
            const cBasicCell* expected = column < 0 || row < 0 ? nullptr : table.getCell(UInt(column), UInt(row));
            EXPECT_EQ(link.cell, expected) << "direction " << d;
        }
    }
    EXPECT_EQ(table.getCell(0, 0)->getNeighborCell(Direction_PreviousColumn), nullptr);
    EXPECT_EQ(table.getCell(0, 0)->getNeighborCell(Direction_PreviousRow), nullptr);
    EXPECT_EQ(table.getCell(2, 1)->getNeighborCell(Direction_NextRow), nullptr);
    EXPECT_EQ(table.getCell(2, 1)->getNeighborCell(Direction_NextColumn), nullptr);
    EXPECT_EQ(table.getCell(3, 0), nullptr);
    EXPECT_EQ(table.getCell(0, 2), nullptr);
    // UInt(-1) wraps to the largest value, which is still out of range.
    EXPECT_EQ(table.getCell(UInt(-1), 0), nullptr);

    // There is one entry cell per column, kept outside the grid. It reports row 0 and links only
    // downward, to the top cell of its column, which is also where it drops items.
    ASSERT_EQ(table.getEntryCells().size(), 3u);
    for (UInt column = 0; column < 3; ++column)
    {
        SCOPED_TRACE(column);
        const cBasicCell* entry = table.getEntryCells()[column];
        EXPECT_EQ(entry->getColumn(), column);
        EXPECT_EQ(entry->getRow(), 0u);
        EXPECT_EQ(entry->getPoolIndex(), column);
        EXPECT_EQ(entry->getNeighborCell(Direction_NextRow), table.getCell(column, 0));
        EXPECT_EQ(entry->getFallCell(), table.getCell(column, 0));
        for (eCellDirection d : {Direction_PreviousColumn, Direction_PreviousRow, Direction_NextColumn})
        {
            EXPECT_EQ(entry->getLink(d).cell, nullptr);
            EXPECT_EQ(entry->getLink(d).direction, Direction_None);
        }
        // No grid cell links back to it.
        EXPECT_EQ(table.getCell(column, 0)->getNeighborCell(Direction_PreviousRow), nullptr);
    }
    // Generation creates one pool per column, and all of them start empty.
    EXPECT_EQ(table.poolTotalSize(), 0u);
    EXPECT_TRUE(table.getPool(2).empty());
}

// A zero in either dimension gives an empty table, on which fall, the match check and the move
// search all return without finding anything.
TEST_F(CellTableTest, EmptyAndRegeneratedTables)
{
    const UInt sizes[][2] = {{0, 2}, {3, 0}, {0, 0}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
        cCellTable table;
        table.generateTable(size[0], size[1]);
        EXPECT_EQ(table.getCellCount(), 0u);
        EXPECT_TRUE(table.getEntryCells().empty());
        EXPECT_EQ(table.getCell(0, 0), nullptr);
        EXPECT_EQ(table.poolTotalSize(), 0u);
        EXPECT_EQ(table.getColumns(), 0u);
        EXPECT_EQ(table.getRows(), 0u);
        table.fall();
        EXPECT_FALSE(table.checkMatches());
        cBasicItem::sPossibleMove move;
        EXPECT_FALSE(table.findPossibleMove(move, true));
    }

    // A table owns its entry cells: a second grid replaces the first set, and nothing is left when the table
    // goes (the sanitizer build checks the leaks).
    auto table = makeTable("0 1 / 2 3");
    // This pooled item must be dropped when the grid is generated again, since the pool total
    // below is 0.
    table->pushPool(1, new cBasicItem());
    table->generateTable(4, 1);
    EXPECT_EQ(table->getEntryCells().size(), 4u);
    EXPECT_EQ(table->getCellCount(), 4u);
    EXPECT_EQ(table->poolTotalSize(), 0u);
    EXPECT_EQ(toText(*table), ". . . .");
    table->clearAll();
    EXPECT_TRUE(table->getEntryCells().empty());
    EXPECT_EQ(table->getCellCount(), 0u);
}

// A pull hands the item to the caller, which deletes it here.
TEST_F(CellTableTest, PoolsAreFirstInFirstOut)
{
    cCellTable table;
    table.generateTable(2, 2);
    auto* a = TextGrid::makeItem("1");
    auto* b = TextGrid::makeItem("2");
    table.pushPool(0, a);
    table.pushPool(0, b);
    table.pushPool(1, TextGrid::makeItem("3"));
    EXPECT_EQ(table.poolTotalSize(), 3u);
    EXPECT_EQ(table.getPool(0).size(), 2u);

    cBasicItem* pulled = nullptr;
    ASSERT_TRUE(table.pullPool(0, pulled));
    EXPECT_EQ(pulled, a);
    delete pulled;
    ASSERT_TRUE(table.pullPool(0, pulled));
    EXPECT_EQ(pulled, b);
    delete pulled;
    // Setting a stale value first proves that a failed pull overwrites the out parameter with
    // nullptr.
    pulled = a;
    EXPECT_FALSE(table.pullPool(0, pulled));
    EXPECT_EQ(pulled, nullptr);

    // Clearing releases what waits and keeps the pools.
    table.pushPool(0, TextGrid::makeItem("4"));
    // The pools stay in place after clearing, so a push to pool 1 still works.
    table.clearPools();
    EXPECT_EQ(table.poolTotalSize(), 0u);
    table.pushPool(1, TextGrid::makeItem("5"));
    EXPECT_EQ(table.poolTotalSize(), 1u);
    // Makes 3 empty pools, so index 2 becomes valid even though the table has only 2 columns.
    table.generatePool(3);
    EXPECT_EQ(table.poolTotalSize(), 0u);
    EXPECT_TRUE(table.getPool(2).empty());
}

#ifndef NDEBUG
TEST_F(CellTableTest, DirectionFourAndPoolIndicesAreAsserted)
{
    // The threadsafe style runs the dying statement in a fresh run of the test binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // This is one row with two columns, so there are pools 0 and 1 and index 2 is out of range.
    auto table = makeTable("0 1");
    EXPECT_DEATH(table->getCell(0, 0)->getNeighborCell(Direction_None), "");
    EXPECT_DEATH(table->getPool(2), "");
}
#endif

TEST_F(CellTableTest, LogicalFallSettlesEveryColumn)
{
    struct sCase
    {
        const char* name;
        const char* before;
        const char* after;
    };
    // Items keep their order as they fall: in the first case the items at rows 0 and 2 of a
    // four-row column end at rows 2 and 3.
    const sCase cases[] = {
        {"rows 0 and 2 of four end at 2 and 3", "0 / . / 1 / .", ". / . / 0 / 1"},
        {"gapped columns", "0 1 2 / . 3 . / 4 . . / . 5 .", ". . . / . 1 . / 0 3 . / 4 5 2"},
        {"a blocked cell holds what lies above it", "1 2 / . . / # . / . 3", ". . / 1 . / # 2 / . 3"},
        {"what lies below a blocked cell falls on", "# / 1 / .", "# / . / 1"},
        {"full columns stay", "1 2 / 3 4", "1 2 / 3 4"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto table = makeTable(c.before);
        table->fall();
        EXPECT_EQ(toText(*table), normalize(c.after));
    }
}

TEST_F(CellTableTest, CheckMatchesAsksEveryItem)
{
    // The top row gets colour 1 throughout, which makes a line of three. The bottom row gets
    // colours 2, 3 and 4, so it has no match.
    auto table = makeTable(". . . / . . .");
    for (cBasicCell* cell : table->getCells())
    {
        auto* item = new cCountingItem();
        item->setColor(cell->getRow() == 0 ? eItemColor(1) : eItemColor(Int(cell->getColumn()) + 2));
        cell->setItem(item);
        // The link is set from both sides, from the cell and from the item.
        item->setCell(cell);
    }
    // The check goes on past the first match and asks every item.
    EXPECT_TRUE(table->checkMatches()) << "the top row matches";
    for (const cBasicCell* cell : table->getCells())
        EXPECT_TRUE(static_cast<const cCountingItem*>(cell->getItem())->asked)
            << cell->getColumn() << ", " << cell->getRow();
    // Checking alone does not mark items as matched.
    EXPECT_FALSE(itemAt(*table, 0, 0)->isMatched()) << "asked without a match";
}

TEST_F(CellTableTest, TheMatchPassHandsMatchesToTheTestSet)
{
    startMatcher();
    // Row 1 and column 2 are all 0s and meet at column 2, row 1, so the match has 3 + 3 - 1 = 5
    // pieces.
    auto table = makeTable("1 2 0 / 0 0 0 / 2 1 0");
    EXPECT_TRUE(table->processMatches());
    // The row and the column share a corner: one pending match.
    ASSERT_EQ(matcher->getTestMatches().size(), 1u);
    const cMatch* match = *matcher->getTestMatches().begin();
    EXPECT_EQ(match->getSize(), 5u);
    EXPECT_FALSE(match->isAutoMatch());
    EXPECT_TRUE(match->isCrossMatch());
    EXPECT_EQ(match->getMainNode(), itemAt(*table, 2, 1)) << "the corner";
    EXPECT_TRUE(itemAt(*table, 0, 1)->isMatched());
    EXPECT_FALSE(itemAt(*table, 0, 0)->isMatched());

    EXPECT_TRUE(matcher->testMatchAll());
    EXPECT_TRUE(matcher->getTestMatches().empty());
    // Applying the match empties the matched cells but does not start a fall.
    EXPECT_EQ(toText(*table), normalize("1 2 . / . . . / 2 1 ."));
    EXPECT_FALSE(table->processMatches());
    EXPECT_FALSE(matcher->testMatchAll());

    // In the board's pass the flag goes with the match, and pieces that are not automatchable sit it out.
    auto second = makeTable("1 1 1 / 2 2a 2");
    boardMatchingPass = true;
    EXPECT_TRUE(second->processMatches());
    // The flag is turned off right after the call, so the rest of the test runs without it.
    boardMatchingPass = false;
    ASSERT_EQ(matcher->getTestMatches().size(), 1u);
    EXPECT_TRUE((*matcher->getTestMatches().begin())->isAutoMatch());
    EXPECT_EQ((*matcher->getTestMatches().begin())->getSize(), 3u);
    EXPECT_FALSE(itemAt(*second, 0, 1)->isMatched());
    matcher->testMatchAll();
    EXPECT_EQ(toText(*second), normalize(". . . / 2 2a 2"));
}

// No startMatcher here, so the pass has nowhere to hand matches and reports none.
TEST_F(CellTableTest, WithoutACollectorTheMatchPassFindsNothing)
{
    auto table = makeTable("1 1 1");
    EXPECT_FALSE(table->processMatches());
    EXPECT_FALSE(itemAt(*table, 0, 0)->isMatched());
}

TEST_F(CellTableTest, PlainTablesSettleToKnownGrids)
{
    // Each case runs against the started matcher; settle returns how many match passes it took.
    startMatcher();
    struct sCase
    {
        const char* name;
        const char* before;
        const char* after;
        UInt passes;
    };
    // In the third case, the first pass clears the three 0s in column 0. The 1 then falls to row 3
    // and completes "1 1 1", which the second pass clears.
    const sCase cases[] = {
        {"nothing to match: only the fall", "0 1 / . 2", ". 1 / 0 2", 0},
        {"one row goes, the row above falls", "1 2 3 / 0 0 0", ". . . / 1 2 3", 1},
        {"a fall completes a second match", "1 . . / 0 . . / 0 . . / 0 1 1", ". . . / . . . / . . . / . . .", 2},
        {"a bomb in a match blows up its square", "1 2 3 1 2 / 2 3 1 2 3 / 4^2 4 4 3 1",
         ". . . 1 2 / . . 3 2 3 / 1 2 1 3 1", 1},
        {"a lightning in a match strikes its column", "1 2 3 / 2 3 1 / 5^2 5 5 / 3 1 2",
         ". . . / . 2 3 / . 3 1 / . 1 2", 1},
        {"a straight match of four sets off a bomb", "1 2 3 1 2 / 0 0 0 0 3 / 2 3 1 2 1",
         ". . . . 2 / . . 3 1 3 / . . 1 2 1", 1},
        {"a straight match of five strikes across its line", "1 2 3 1 2 / 0 0 0 0 0 / 2 3 1 2 1",
         ". . . . . / . 2 3 1 2 / . 3 1 2 1", 1},
        {"a crossing match of five strikes both lines through its crossing",
         "1 2 3 1 2 / 2 3 0 2 3 / 4 0 0 0 4 / 3 1 0 3 1 / 1 2 3 1 2",
         ". . . . . / 1 2 . 1 2 / 2 3 . 2 3 / 3 1 . 3 1 / 1 2 . 1 2", 1},
        {"locked and informal pieces stay", "0 0 0 / 0L 0I 1", ". . . / 0L 0I 1", 1},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto table = makeTable(c.before);
        EXPECT_EQ(TextGrid::settle(*table), c.passes);
        EXPECT_EQ(toText(*table), normalize(c.after));
        // A settled grid has no matches left and no pending test matches.
        EXPECT_FALSE(table->checkMatches());
        EXPECT_TRUE(matcher->getTestMatches().empty());
    }
}

TEST_F(CellTableTest, TheSearchFindsTheOnlyMoveForEverySeed)
{
    // Only the 4 at column 1, row 2 trading places with the 0 on its right makes a match (column 2).
    auto table = makeTable("3 3 1 1 0 / 0 2 1 0 4 / 2 4 0 2 2 / 3 1 4 1 0 / 2 1 4 3 4");
    cBasicItem* mover = itemAt(*table, 1, 2);
    cBasicItem* partner = itemAt(*table, 2, 2);
    const String before = toText(*table);
    // Running 200 seeds shows that the random search order never changes which move is found.
    for (UInt seed = 1; seed <= 200; ++seed)
    {
        SCOPED_TRACE(seed);
        Engine::srand(seed);
        cBasicItem::sPossibleMove move;
        ASSERT_TRUE(table->findPossibleMove(move, true));
        EXPECT_EQ(move.first, mover);
        EXPECT_EQ(move.second, partner);
    }
    cBasicItem::sPossibleMove move;
    // The search without the shuffle finds the same move and leaves the grid as it was.
    EXPECT_TRUE(table->findPossibleMove(move, false));
    EXPECT_EQ(move.first, mover);
    EXPECT_EQ(toText(*table), before);

    // Colour wanted: only pieces of that colour are asked.
    move = cBasicItem::sPossibleMove();
    move.color = eItemColor(4);
    EXPECT_TRUE(table->findPossibleMove(move, true));
    move = cBasicItem::sPossibleMove();
    move.color = eItemColor(3);
    // A failed search leaves the move's first item as nullptr.
    EXPECT_FALSE(table->findPossibleMove(move, true));
    EXPECT_EQ(move.first, nullptr);

    // The stuck table has no swap that makes a line of three, so the search fails.
    auto stuck = makeTable("0 1 2 / 1 2 0");
    move = cBasicItem::sPossibleMove();
    EXPECT_FALSE(stuck->findPossibleMove(move, true));
}

TEST_F(CellTableTest, TheShuffleDrawsOncePerPlaceFromTheOneSequence)
{
    // This grid has six items and no move, so the search runs all the way through.
    auto table = makeTable("0 1 2 / 3 4 5");
    Engine::srand(7);
    cBasicItem::sPossibleMove move;
    EXPECT_FALSE(table->findPossibleMove(move, true));
    // The next value after the search is compared with the sixth draw of a fresh sequence, which
    // shows the search drew five times.
    const Int next = Engine::rand();
    Engine::srand(7);
    for (Int i = 0; i < 5; ++i)
        Engine::rand();
    EXPECT_EQ(Engine::rand(), next) << "six items: five draws";

    Engine::srand(7);
    EXPECT_FALSE(table->findPossibleMove(move, false));
    Engine::srand(7);
    const Int first = Engine::rand();
    Engine::srand(7);
    table->findPossibleMove(move, false);
    // With the shuffle off, the first draw after the search is still the sequence's first value.
    EXPECT_EQ(Engine::rand(), first) << "no shuffle, no draw";
}

/*
 * Exercises cBasicItem on small cell tables built from text grids: a piece is driven through one
 * call and the table's text, cell links and flags are compared with what is expected. Two pieces
 * of global state change the answers: the tuning table's match length, set by startBalance, and
 * boardMatchingPass, which decides whether a piece that is not automatchable may match. Tests that
 * set boardMatchingPass put it back to false so later cases start outside the pass. Special
 * destruction depends on the patterns loaded by startMatcher, which is either the shipped file or
 * an inline document.
 */
#include "src/Game/Board/Items/cBasicItem.h"

#include "src/Game/Board/Matches/cBasicMatch.h"
#include "tests/src/Game/Board/boardLogicFixture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{

using TextGrid::itemAt;
using TextGrid::makeTable;
using TextGrid::normalize;
using TextGrid::toText;

class BasicItemTest : public cBoardLogicFixture
{
protected:
    // No item of the table is left in a run under test.
    static Bool anyMatching(const cCellTable& table)
    {
        // Empty cells are skipped; returns true at the first item still flagged as matching, which
        // would mean a check left its run marked.
        for (const cBasicCell* cell : table.getCells())
            if (cell->getItem() != nullptr && cell->getItem()->isMatching())
                return true;
        return false;
    }
};

// `length` is the match length the case needs, `pass` sets boardMatchingPass, `matches` is
// checkMatch's expected answer and `nodes` the expected graph size.
struct sMatchCase
{
    const char* name;
    const char* grid;
    UInt column;
    UInt row;
    UInt length;
    Bool pass;
    Bool matches;
    // Nodes of everything the test added to the match.
    UInt nodes;
};

} // namespace

TEST_F(BasicItemTest, TheMatchRuleOverLinesCornersTeesAndCrosses)
{
    // Row 2 holds a run of five and column 2 a run of four, crossing at (2,2). At length 4 both
    // runs count, giving 5 + 4 - 1 = 8 nodes; at length 5 only the row's 5 count.
    const char* cross = ". . 0 . . / . . 0 . . / 0 0 0 0 0 / . . 0 . .";
    // Worked example: in "0 0 0 / 1 2 0 / 2 1 0", tested from corner (2,0), row 0 and column 2
    // each hold three pieces, sharing the corner, so there are 5 nodes. From (0,0) only the row is
    // walked, giving 3.
    const sMatchCase cases[] = {
        {"column of 3, middle", "1 / 0 / 0 / 0 / 2", 0, 2, 3, false, true, 3},
        {"column of 3, top end", "1 / 0 / 0 / 0 / 2", 0, 1, 3, false, true, 3},
        {"two do not match", "1 0 0 2", 1, 0, 3, false, false, 0},
        {"row of 3 under length 4", "1 0 0 0 2", 1, 0, 4, false, false, 0},
        {"row of 4 at length 4", "1 0 0 0 0 2", 2, 0, 4, false, true, 4},
        {"row of 4 under length 5", "0 0 0 0 2", 0, 0, 5, false, false, 0},
        {"row of 5 at length 5", "0 0 0 0 0 2", 4, 0, 5, false, true, 5},
        {"L from its corner: both axes", "0 0 0 / 1 2 0 / 2 1 0", 2, 0, 3, false, true, 5},
        {"L from an end: one axis, the far corner is not looked across", "0 0 0 / 1 2 0 / 2 1 0", 0, 0, 3, false, true,
         3},
        {"L at length 4", "0 0 0 / 1 2 0 / 2 1 0", 2, 0, 4, false, false, 0},
        {"T from its junction", "0 0 0 / 1 0 2 / 2 0 1", 1, 0, 3, false, true, 5},
        {"T through the middle of the run", "1 0 2 / 0 0 0 / 2 0 1", 0, 1, 3, false, true, 5},
        {"cross at the far end is not merged", "1 2 0 / 0 0 0 / 2 1 0", 0, 1, 3, false, true, 3},
        {"cross at the far end, tested there", "1 2 0 / 0 0 0 / 2 1 0", 2, 1, 3, false, true, 5},
        {"plus from its centre", "1 0 1 / 0 0 0 / 1 0 1", 1, 1, 3, false, true, 5},
        {"plus from an arm", "1 0 1 / 0 0 0 / 1 0 1", 0, 1, 3, false, true, 5},
        {"long cross at length 4: both runs", cross, 2, 2, 4, false, true, 8},
        {"long cross at length 5: the column of 4 is short", cross, 2, 2, 5, false, true, 5},
        {"long cross from the row's end at 4: the column joins", cross, 0, 2, 4, false, true, 8},
        {"long cross from the row's end at 5: the column stays out", cross, 0, 2, 5, false, true, 5},
        {"multicolour continues from the other colour", "1 0m 0", 0, 0, 3, false, true, 3},
        {"multicolour is one-sided", "1 0m 0", 2, 0, 3, false, false, 0},
        {"run goes on in the multicolour piece's own colour", "1 1m 0 0", 0, 0, 3, false, false, 0},
        {"locked piece breaks the run", "0 0L 0", 0, 0, 3, false, false, 0},
        {"informal piece breaks the run", "0 0I 0", 0, 0, 3, false, false, 0},
        {"locked piece never matches itself", "0 0L 0 / . 0 . / . 0 .", 1, 0, 3, false, false, 0},
        {"caged pieces match", "0 0C 0D", 0, 0, 3, false, true, 3},
        {"not automatchable outside the pass", "0 0a 0", 0, 0, 3, false, true, 3},
        {"not automatchable sits the pass out", "0 0a 0", 0, 0, 3, true, false, 0},
        {"not automatchable itself in the pass", "0a 0 0", 0, 0, 3, true, false, 0},
        {"automatchable in the pass", "0 0 0", 0, 0, 3, true, true, 3},
        {"an empty cell ends the run", "0 0 . 0", 0, 0, 3, false, false, 0},
        {"levels do not matter", "0^1 0^2 0", 1, 0, 3, false, true, 3},
    };
    for (const sMatchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto table = makeTable(c.grid);
        // The balance is only restarted when the length differs, since without a tuning table the
        // length is 3.
        if (c.length != cBasicItem::getMatchLength())
            startBalance(c.length);
        boardMatchingPass = c.pass;
        cBasicItem* item = itemAt(*table, c.column, c.row);
        ASSERT_NE(item, nullptr);
        // Checked twice, without and then with a graph: both must give the same answer and leave
        // no piece flagged as matching.
        EXPECT_EQ(item->checkMatch(nullptr), c.matches);
        EXPECT_FALSE(anyMatching(*table));

        cMatchGraph graph;
        EXPECT_EQ(item->checkMatch(&graph), c.matches);
        EXPECT_EQ(graph.getSize(), c.nodes);
        EXPECT_FALSE(anyMatching(*table));
        EXPECT_EQ(toText(*table), normalize(c.grid)) << "the test moves nothing";
        boardMatchingPass = false;
    }
}

TEST_F(BasicItemTest, RunsAreGraphsWithArcsPointingAwayFromTheTestedPiece)
{
    // Tested from (0,1), the row gives start→middle→end, and the column crosses at middle. That
    // makes five nodes but only four arcs, each pointing away from the tested piece.
    auto table = makeTable("1 0 2 / 0 0 0 / 2 0 1");
    cBasicItem* start = itemAt(*table, 0, 1);
    cBasicItem* middle = itemAt(*table, 1, 1);
    cBasicItem* end = itemAt(*table, 2, 1);
    cBasicItem* top = itemAt(*table, 1, 0);
    cBasicItem* bottom = itemAt(*table, 1, 2);

    cMatchGraph graph;
    ASSERT_TRUE(start->checkMatch(&graph));
    EXPECT_EQ(graph.getMainNode(), start);
    EXPECT_EQ(graph.getNodes(), (cMatchGraph::NODES_LIST{start, middle, end, bottom, top}));
    ASSERT_NE(graph.getArc(start, Direction_NextColumn), nullptr);
    EXPECT_EQ(graph.getArc(start, Direction_NextColumn)->second, middle);
    EXPECT_EQ(graph.getArc(middle, Direction_NextColumn)->second, end);
    // The crossing run is walked from the middle piece, down first.
    EXPECT_EQ(graph.getArc(middle, Direction_NextRow)->second, bottom);
    EXPECT_EQ(graph.getArc(middle, Direction_PreviousRow)->second, top);
    EXPECT_EQ(graph.getAllArcs().size(), 4u);
}

TEST_F(BasicItemTest, ContinueMatchCountsTheRunFromThePieceOn)
{
    auto table = makeTable("0 0 0 0 1");
    cBasicItem* second = itemAt(*table, 1, 0);
    cMatchGraph graph;
    graph.addNode(itemAt(*table, 0, 0));
    // The first piece is already a node, so the count starts at the second piece: columns 1 to 3
    // give 3 and bring the graph to 4. Column 4 holds colour 1 and ends the run.
    EXPECT_EQ(second->continueMatch(Direction_NextColumn, itemAt(*table, 0, 0), graph), 3u);
    EXPECT_EQ(graph.getSize(), 4u);
    EXPECT_TRUE(second->isMatching());
    // The second call finds the piece already flagged as matching and adds nothing.
    EXPECT_EQ(second->continueMatch(Direction_NextColumn, itemAt(*table, 0, 0), graph), 0u) << "already in the run";
    // Clears the matching flags the walk set, so the table is not left marked.
    graph.forEach(&cMatchGraph::eachMatchingDisable);
}

TEST_F(BasicItemTest, FlagTests)
{
    // A default piece is free, unmatched and automatchable, so every flag starts true.
    cBasicItem item;
    EXPECT_TRUE(item.isValid());
    EXPECT_TRUE(item.isInterchangeable());
    EXPECT_TRUE(item.isMatchable());

    struct sCase
    {
        const char* name;
        eItemBlock block;
        Bool matched;
        Bool matching;
        Bool automatchable;
        Bool pass;
        Bool valid;
        Bool interchangeable;
        Bool matchable;
    };
    const sCase cases[] = {
        {"free", Block_Free, false, false, true, false, true, true, true},
        {"locked", Block_Locked, false, false, true, false, true, false, false},
        {"one liana", Block_Binded1, false, false, true, false, true, false, true},
        {"two lianas", Block_Binded2, false, false, true, false, true, false, true},
        {"informal", Block_Blocked, false, false, true, false, true, false, false},
        {"matched", Block_Free, true, false, true, false, false, false, true},
        {"matching", Block_Free, false, true, true, false, false, false, false},
        {"not automatchable, outside the pass", Block_Free, false, false, false, false, true, true, true},
        {"not automatchable, in the pass", Block_Free, false, false, false, true, true, true, false},
        {"automatchable, in the pass", Block_Free, false, false, true, true, true, true, true},
    };
    // One item is reused across the cases, but every case sets each field, so nothing carries over
    // from the case before.
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        item.setBlock(c.block);
        item.setMatched(c.matched);
        item.setMatching(c.matching);
        item.setAutomatchable(c.automatchable);
        boardMatchingPass = c.pass;
        EXPECT_EQ(item.isValid(), c.valid);
        EXPECT_EQ(item.isInterchangeable(), c.interchangeable);
        EXPECT_EQ(item.isMatchable(), c.matchable);
    }
    boardMatchingPass = false;
}

TEST_F(BasicItemTest, PossibleMoves)
{
    struct sCase
    {
        const char* name;
        const char* grid;
        UInt column;
        UInt row;
        eItemColor color;
        Bool found;
        // first and second as (column, row), the cells they lie in before the search.
        UInt first[2];
        UInt second[2];
    };
    // Worked example: in "1 0 0 / 0 2 3", swapping (0,1) with (0,0) brings a 0 up to make row 0 "0
    // 0 0". The piece that makes the line is `first` and its partner is `second`. When both
    // swapped pieces would make a line, the tested piece comes first.
    const sCase cases[] = {
        {"its own move, any colour", "1 0 0 / 0 2 3", 0, 1, Color_Any, true, {0, 1}, {0, 0}},
        {"its own move, its colour", "1 0 0 / 0 2 3", 0, 1, eItemColor(0), true, {0, 1}, {0, 0}},
        {"another colour wanted", "1 0 0 / 0 2 3", 0, 1, eItemColor(2), false, {}, {}},
        {"only the neighbour would match", "1 0 0 / 0 2 3", 0, 0, Color_Any, true, {0, 1}, {0, 0}},
        {"both would match: the tested piece first", "1 0 0 / 0 1 1", 0, 0, Color_Any, true, {0, 0}, {0, 1}},
        {"no move", "1 2 / 3 4", 0, 0, Color_Any, false, {}, {}},
        {"a locked piece cannot move", "1 0L 0 / 0 2 3", 1, 0, Color_Any, false, {}, {}},
        {"a locked neighbour is passed over", "1L 0 0 / 0 2 3", 0, 1, Color_Any, false, {}, {}},
        {"a caged piece cannot move", "1C 0 0 / 0 2 3", 0, 1, Color_Any, false, {}, {}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto table = makeTable(c.grid);
        // The search may swap pieces to try them, so the text, both directions of the cell–item
        // links and the matching flags are all compared after it returns.
        const String before = toText(*table);
        std::vector<cBasicItem*> items;
        for (const cBasicCell* cell : table->getCells())
            items.push_back(cell->getItem());

        cBasicItem::sPossibleMove move;
        move.color = c.color;
        EXPECT_EQ(itemAt(*table, c.column, c.row)->findPossibleMatch(move), c.found);
        if (c.found)
        {
            EXPECT_EQ(move.first, itemAt(*table, c.first[0], c.first[1]));
            EXPECT_EQ(move.second, itemAt(*table, c.second[0], c.second[1]));
        }
        else
        {
            EXPECT_EQ(move.first, nullptr);
            EXPECT_EQ(move.second, nullptr);
        }
        // The requested colour stays in `move` whether or not a move is found.
        EXPECT_EQ(move.color, c.color);
        // Every item is back in its own cell, both ways.
        EXPECT_EQ(toText(*table), before);
        for (std::size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ(table->getCells()[i]->getItem(), items[i]);
            if (items[i] != nullptr)
            {
                EXPECT_EQ(items[i]->getCell(), table->getCells()[i]);
            }
        }
        EXPECT_FALSE(anyMatching(*table));
    }
}

TEST_F(BasicItemTest, FallsMovesAndSwaps)
{
    // `.` is an empty cell and `#` a blocked one. Column 0 has a gap only at the bottom, so every
    // piece above it can fall. Column 1 has a gap at (1,1) above the blocked cell.
    auto table = makeTable("0 1 / 2 . / 3 # / . 4");
    cBasicItem* top = itemAt(*table, 0, 0);
    cBasicItem* middle = itemAt(*table, 0, 1);
    cBasicItem* low = itemAt(*table, 0, 2);
    cBasicItem* onBlocked = itemAt(*table, 1, 0);
    cBasicItem* last = itemAt(*table, 1, 3);

    // A piece resting on pieces that can fall can fall too; the last row cannot.
    EXPECT_TRUE(top->canFall());
    EXPECT_TRUE(middle->canFall());
    EXPECT_TRUE(low->canFall());
    EXPECT_FALSE(last->canFall());
    // canFall looks through the pieces below, but fall only moves a piece into an empty cell
    // directly below.
    EXPECT_FALSE(top->fall()) << "the cell below is taken";
    EXPECT_TRUE(low->fall());
    EXPECT_EQ(low->getCell(), table->getCell(0, 3));
    EXPECT_EQ(table->getCell(0, 2)->getItem(), nullptr);
    EXPECT_EQ(table->getCell(0, 3)->getItem(), low);
    EXPECT_FALSE(low->fall());
    // The piece drops into (1,1); the next cell down is blocked, so a second fall fails.
    EXPECT_TRUE(onBlocked->fall());
    EXPECT_FALSE(onBlocked->fall()) << "a blocked cell receives no falling piece";

    // Only orthogonally adjacent cells that are not blocked are reachable.
    EXPECT_TRUE(middle->canMove(table->getCell(0, 0)));
    EXPECT_TRUE(middle->canMove(table->getCell(0, 2)));
    EXPECT_FALSE(middle->canMove(table->getCell(1, 0))) << "diagonal";
    EXPECT_FALSE(middle->canMove(table->getCell(0, 3))) << "two rows away";
    EXPECT_FALSE(last->canMove(table->getCell(1, 2))) << "blocked";

    // By now `low` has fallen to row 3 and `onBlocked` sits at (1,1); the swap exchanges only the
    // two pieces in column 0's top rows.
    middle->swap(*top);
    EXPECT_EQ(toText(*table), normalize("2 . / 0 1 / . # / 3 4"));
    EXPECT_EQ(middle->getCell(), table->getCell(0, 0));
    EXPECT_EQ(top->getCell(), table->getCell(0, 1));
    EXPECT_EQ(table->getCell(0, 0)->getItem(), middle);
    EXPECT_EQ(table->getCell(0, 1)->getItem(), top);

    // A piece with no cell has no neighbours, so every call that needs the table answers false or
    // null.
    cBasicItem loose;
    EXPECT_FALSE(loose.canFall());
    EXPECT_FALSE(loose.fall());
    EXPECT_FALSE(loose.canMove(table->getCell(0, 0)));
    EXPECT_FALSE(loose.checkMatch(nullptr));
    EXPECT_EQ(loose.getNeighborItem(Direction_NextRow), nullptr);
}

TEST_F(BasicItemTest, CopiesTakeEveryValueButTheCell)
{
    auto table = makeTable("3^2Lku2");
    cBasicItem* item = itemAt(*table, 0, 0);
    item->setMatched(true);
    item->setKeyClaimed(true);
    item->setSearchState(1);
    // The copy takes every value, including the matched, key-claimed and search-state flags, but
    // not the cell, which stays held by the original.
    cBasicItem copy(*item);
    EXPECT_EQ(TextGrid::describe(copy), "3^2Lku2");
    EXPECT_TRUE(copy.isMatched());
    EXPECT_TRUE(copy.isKeyClaimed());
    EXPECT_EQ(copy.getSearchState(), 1);
    EXPECT_EQ(copy.getCell(), nullptr);
    EXPECT_EQ(table->getCell(0, 0)->getItem(), item);

    // replaceBy sets colour, level, prize and block and keeps the upgrade, so `u2` survives.
    copy.replaceBy(eItemColor(1), eItemLevel(1), Prize_Crystal, Block_Binded2);
    EXPECT_EQ(TextGrid::describe(copy), "1^1D*u2");
}

TEST_F(BasicItemTest, ReleaseAndTheDestructorLeaveTheCellOnlyWhenItHoldsThePiece)
{
    auto table = makeTable("0 1");
    cBasicItem* first = itemAt(*table, 0, 0);
    cBasicCell* other = table->getCell(1, 0);
    // The first piece thinks it lies in the other cell, which holds another piece.
    first->setCell(other);
    // Release only empties the cell the piece names if that cell holds this piece, so the other
    // cell keeps its own piece.
    first->release();
    EXPECT_EQ(other->getItem(), itemAt(*table, 1, 0));
    EXPECT_NE(other->getItem(), nullptr);
    // Empties (0,0) by hand so the plain piece can be put there.
    table->getCell(0, 0)->setItem(nullptr);

    auto* plain = new cBasicItem();
    table->getCell(0, 0)->setItem(plain);
    plain->setCell(table->getCell(0, 0));
    // The destructor empties the cell because that cell holds the piece being deleted.
    delete plain;
    EXPECT_EQ(table->getCell(0, 0)->getItem(), nullptr);
}

TEST_F(BasicItemTest, PlainDestructionSetsOffTheSpecialOfItsUpgrade)
{
    startMatcher();
    struct sCase
    {
        const char* name;
        const char* grid;
        UInt column;
        UInt row;
        const char* after;
    };
    const char* board = "1 2 3 1 2 / 2 3 1 2 3 / 3 1 %s 3 1 / 1 2 3 1 2 / 2 3 1 2 3";
    // Fills `%s` with the centre piece at (2,2) of a 5×5 board; 128 bytes hold the board text with
    // room to spare.
    auto with = [board](const char* centre) {
        char text[128];
        std::snprintf(text, sizeof text, board, centre);
        return String(text);
    };
    // With the shipped patterns the bomb's reach grows with each upgrade, and an upgrade beyond
    // the list uses its last pattern. Pieces that set off no special only leave their own cell.
    const sCase cases[] = {
        {"bomb, upgrade 0: the square", "4^2", 2, 2, "1 2 3 1 2 / 2 . . . 3 / 3 . . . 1 / 1 . . . 2 / 2 3 1 2 3"},
        {"bomb, upgrade 1: the square and four cells two away", "4^2u1", 2, 2,
         "1 2 . 1 2 / 2 . . . 3 / . . . . . / 1 . . . 2 / 2 3 . 2 3"},
        {"bomb, upgrade 2: five by five", "4^2u2", 2, 2, ". . . . . / . . . . . / . . . . . / . . . . . / . . . . ."},
        {"bomb, an upgrade past the list: the last pattern", "4^2u7", 2, 2,
         ". . . . . / . . . . . / . . . . . / . . . . . / . . . . ."},
        {"lightning: row and column", "5^2", 2, 2, "1 2 . 1 2 / 2 3 . 2 3 / . . . . . / 1 2 . 1 2 / 2 3 . 2 3"},
        {"extinguisher: nothing of colour 4 around", "3^2", 2, 2,
         "1 2 3 1 2 / 2 3 1 2 3 / 3 1 . 3 1 / 1 2 3 1 2 / 2 3 1 2 3"},
        {"colour 0 at level 2 is only released", "0^2", 2, 2,
         "1 2 3 1 2 / 2 3 1 2 3 / 3 1 . 3 1 / 1 2 3 1 2 / 2 3 1 2 3"},
        {"a bomb at level 1 is only released", "4^1", 2, 2,
         "1 2 3 1 2 / 2 3 1 2 3 / 3 1 . 3 1 / 1 2 3 1 2 / 2 3 1 2 3"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto table = makeTable(with(c.grid));
        itemAt(*table, c.column, c.row)->destroy();
        EXPECT_EQ(toText(*table), normalize(c.after));
    }

    // The extinguisher's ring turns the plain colour-4 pieces into colour 0, whatever their flags.
    auto table = makeTable("4 4^1 4 / 4* 3^2 4L / 4a 4m 1");
    itemAt(*table, 0, 1)->setMatched(true);
    itemAt(*table, 1, 1)->destroy();
    EXPECT_EQ(toText(*table), normalize("4 4^1 4 / 0* . 0L / 4a 0m 1"));
}

TEST_F(BasicItemTest, DestructionNeverComesBackToAPieceOnItsWay)
{
    // The bomb's pattern is its own cell plus its left and right neighbours, so two bombs side by
    // side lie in each other's pattern.
    startMatcher(R"(<Matches><SpecMatches><BombPatterns>
        <Pattern><C Point="0,0"/><C Point="1,0"/><C Point="-1,0"/></Pattern>
    </BombPatterns></SpecMatches></Matches>)");
    struct sCase
    {
        const char* name;
        const char* grid;
        const char* after;
    };
    const sCase cases[] = {
        {"a bomb whose pattern holds its own cell", "1 4^2 2", ". . ."},
        {"two bombs in each other's pattern", "1 4^2 4^2 2", ". . . ."},
        {"two lightnings on one row", "1 5^2 2 5^2 3 / 1 2 3 1 2", ". . . . . / 1 . 3 . 2"},
        {"a lightning and a bomb next to each other", "2 5^2 4^2 3 / 1 2 3 1", ". . . . / 1 . 3 1"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto table = makeTable(c.grid);
        // Destruction fires chained specials but must not come back to a piece already being
        // destroyed; each expected grid shows one pass over the reached cells.
        itemAt(*table, 1, 0)->destroy();
        EXPECT_EQ(toText(*table), normalize(c.after));
    }
}

TEST_F(BasicItemTest, MatchMarksAndDestroys)
{
    auto table = makeTable("0 1");
    cBasicItem* item = itemAt(*table, 0, 0);
    // A fresh match has no pieces; realising it changes nothing, and the cell is emptied only by
    // the item's own match call.
    cBasicMatch* match = item->createMatch();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->getSize(), 0u);
    match->realise();
    item->match();
    EXPECT_EQ(toText(*table), ". 1");
}

TEST_F(BasicItemTest, DescribesItselfWordForWord)
{
    cBasicItem item;
    // Flags are printed as 0 or 1 in a fixed order, so any change to the format breaks this
    // comparison.
    EXPECT_EQ(item._toString(), "Clr: 0, Lvl: 0, Prz: 0, Blk: 0, Upg: 0, Multi: 0, M-ing: 0, M-ed: 0, Valid: 1, "
                                "Auto-m: 1, Idle: 1, M-able: 1, I-able: 1");
    item.replaceBy(eItemColor(5), eItemLevel(2), Prize_Key, Block_Binded1);
    item.setUpgrade(1);
    item.setMulticolor(true);
    item.setAutomatchable(false);
    item.setMatched(true);
    // With the pass on, the matched flag makes Valid 0, not being automatchable makes M-able 0,
    // and the liana makes I-able 0.
    boardMatchingPass = true;
    EXPECT_EQ(item._toString(), "Clr: 5, Lvl: 2, Prz: 2, Blk: 2, Upg: 1, Multi: 1, M-ing: 0, M-ed: 1, Valid: 0, "
                                "Auto-m: 0, Idle: 1, M-able: 0, I-able: 0");
}

TEST_F(BasicItemTest, TheMatchLengthIsTheTuningTables)
{
    // The default of 3 holds only while no balance has been started.
    EXPECT_EQ(cBasicItem::getMatchLength(), 3u) << "without a tuning table";
    startBalance(4);
    EXPECT_EQ(cBasicItem::getMatchLength(), 4u);
    // The run of three is checked again on the same table after the length changes, showing the
    // length is read on every check.
    auto table = makeTable("1 0 0 0 2");
    EXPECT_FALSE(itemAt(*table, 1, 0)->checkMatch(nullptr));
    startBalance(3);
    EXPECT_TRUE(itemAt(*table, 1, 0)->checkMatch(nullptr));
}

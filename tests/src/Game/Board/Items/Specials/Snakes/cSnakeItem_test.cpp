/*
 * Tests the snake base through the electro snake. A press lights the cells the snake can reach,
 * and each cursor frame stretches or shortens a selected path over lit cells. The walk then moves
 * the selection one step a frame into the walked list and marks walked pieces as matching. Further
 * cases cover relighting, a selected piece falling out of the path, a release without a move, a
 * forced free, falling while busy, the hint, refused presses and the straight move. Every test
 * lays its board with startBoard, presses with pressAt and moves time only through the fixture's
 * frames and pointAt.
 */
#include "src/Game/Board/Items/Specials/Snakes/cSnakeItem.h"

#include "src/Game/Board/Items/Specials/Snakes/cElectroSnakeItem.h"
#include "tests/src/Game/Board/boardWorld.h"

#include <gtest/gtest.h>

namespace
{

// The snake base through the electro snake on boards without the snakes' effects: every step of the walk then
// ends in the frame it starts, so the lists show the walk frame by frame.
class SnakeItemTest : public cSnakeFixture
{
protected:
    // Diagonal mode is off for every board here, so paths step only between cells that share a
    // side.
    void startBoard(const String& grid) { cSnakeFixture::startBoard(grid, false, "<Effects/>"); }

    // The cursor is put on the snake's own cell before the press, and one frame lets the press
    // take effect. A missing or non-electro piece fails the expectation and yields null, which
    // every caller asserts on.
    cElectroSnakeItem* pressAt(UInt column, UInt row)
    {
        auto* snake = at<cElectroSnakeItem>(column, row);
        EXPECT_NE(snake, nullptr);
        if (snake == nullptr)
            return nullptr;
        cursor(centre(column, row).x, centre(column, row).y);
        snake->clicked();
        frames(1);
        return snake;
    }
};

} // namespace

struct sPathCell
{
    UInt column, row;
};

struct sPathCase
{
    const char* name;
    const char* grid;
    // Cells the cursor visits in order, each followed by one frame through pointAt.
    std::vector<sPathCell> cursor;
    // Cells left undarkened right after the press, in the row order litCells writes them.
    const char* lit;
    // Right after the last cursor frame (the walk lags one step a frame), and once the walk has caught up.
    const char* selected;
    const char* walked;
};

class SnakePathTest : public SnakeItemTest, public ::testing::WithParamInterface<sPathCase>
{
};

// For OutAlongALine, three cursor frames leave 2,0 and 3,0 still selected because the walk trails
// the cursor. Once the walk catches up, the walked list holds all four cells and the selection is
// empty.
TEST_P(SnakePathTest, ThePathFollowsTheCursorOverLitCellsAndTheWalkFollowsThePath)
{
    const sPathCase& c = GetParam();
    startBoard(c.grid);
    cElectroSnakeItem* snake = pressAt(0, 0);
    ASSERT_NE(snake, nullptr);
    EXPECT_EQ(litCells(), c.lit);
    for (const sPathCell& point : c.cursor)
        pointAt(point.column, point.row);
    EXPECT_EQ(places(snake->getSelectedItems()), c.selected);
    // Ten frames at one walk step a frame outlast the longest path here, which has four cells.
    frames(10);
    EXPECT_TRUE(snake->getSelectedItems().empty());
    EXPECT_EQ(places(snake->getWalkedItems()), c.walked);
    // Walked pieces match; a piece given back does not.
    for (UInt column = 1; column < board->getCols(); ++column)
    {
        // Column 0 holds the snake itself, so the check starts at column 1. Every other top-row
        // piece must be matching exactly when the walk passed over it; in OutAndBackOneCell, for
        // example, 3,0 was given back and is not matching.
        const cItem* piece = at(column, 0);
        Bool walked = false;
        for (const cItem* item : snake->getWalkedItems())
            walked = walked || item == piece;
        EXPECT_EQ(piece->isMatching(), walked) << column;
    }
}

// Each case starts from a press at 0,0. Going from 3,0 back to 2,0 gives 3,0 back, so "3,0 2,0" is
// selected but only three cells are walked. A jump straight to 2,0 selects the connecting chain
// through 1,0 at once.
INSTANTIATE_TEST_SUITE_P(
    Paths, SnakePathTest,
    ::testing::Values(
        sPathCase{"OutAlongALine",
                  "5^1 3 5 3 / 0 1 2 0",
                  {{1, 0}, {2, 0}, {3, 0}},
                  "0,0 1,0 2,0 3,0",
                  "2,0 3,0",
                  "0,0 1,0 2,0 3,0"},
        sPathCase{"OutAndBackOneCell",
                  "5^1 3 5 3 / 0 1 2 0",
                  {{1, 0}, {2, 0}, {3, 0}, {2, 0}},
                  "0,0 1,0 2,0 3,0",
                  "3,0 2,0",
                  "0,0 1,0 2,0"},
        sPathCase{"AJumpOfTwoCellsSelectsTheWholeChain",
                  "5^1 3 5 3 / 0 1 2 0",
                  {{2, 0}},
                  "0,0 1,0 2,0 3,0",
                  "0,0 1,0 2,0",
                  "0,0 1,0 2,0"},
        // Equal chains: the one found first from the cursor cell, trying down, left, up, right.
        sPathCase{"EqualChainsTieDownFirst",
                  "5^1 3 0 / 3 5 1 / 0 1 2",
                  {{1, 1}},
                  "0,0 1,0 0,1 1,1",
                  "0,0 0,1 1,1",
                  "0,0 0,1 1,1"},
        sPathCase{
            "OtherColoursStayDarkAndAreNeverSelected", "5^1 3 0 / 1 5 2", {{2, 0}, {0, 1}}, "0,0 1,0 1,1", "", ""},
        sPathCase{
            "ALitCellReachedRoundACorner", "5^1 3 0 / 1 5 2", {{1, 1}}, "0,0 1,0 1,1", "0,0 1,0 1,1", "0,0 1,0 1,1"}),
    [](const ::testing::TestParamInfo<sPathCase>& info) { return String(info.param.name); });

// Lighting is redone on its own only when the reachable region changes size; a region of the same
// size keeps stale lighting until findPaths(true).
TEST_F(SnakeItemTest, ARegionOfTheSameSizeKeepsItsLightingUntilItChangesSizeOrIsForced)
{
    startBoard("5^1 3 0 / 1 5 2");
    cElectroSnakeItem* snake = pressAt(0, 0);
    ASSERT_EQ(litCells(), "0,0 1,0 1,1");
    // One piece stops being walkable, another becomes walkable: the same number of cells.
    at(1, 1)->setColor(eItemColor(2));
    at(0, 1)->setColor(eItemColor(3));
    // After this frame the region still has three cells, so the old lighting stays even though
    // (0,1) is now reachable and (1,1) is not.
    frames(1);
    EXPECT_EQ(litCells(), "0,0 1,0 1,1");
    // Forcing the search relights from the board as it stands now.
    snake->findPaths(true);
    EXPECT_EQ(litCells(), "0,0 1,0 0,1");
    // A region that grows is lit anew.
    at(2, 0)->setColor(eItemColor(5));
    frames(1);
    EXPECT_EQ(litCells(), "0,0 1,0 2,0 0,1");
}

TEST_F(SnakeItemTest, ASelectedPieceThatStartsFallingCutsThePathThere)
{
    startBoard("5^1 3 5 3 / 0 1 2 0");
    cElectroSnakeItem* snake = pressAt(0, 0);
    // A jump from 0,0 straight to 3,0 selects the whole chain in one frame.
    pointAt(3, 0);
    ASSERT_EQ(places(snake->getSelectedItems()), "0,0 1,0 2,0 3,0");
    cItem* falling = at(2, 0);
    // Emptying the cell under (2,0) lets that selected piece start to fall.
    at(2, 1)->release();
    // The walk stops before the falling piece, so the path ends at (1,0), the rest of the
    // selection is dropped and the fallen piece lands in (2,1) without matching.
    frames(30);
    EXPECT_EQ(places(snake->getWalkedItems()), "0,0 1,0");
    EXPECT_TRUE(snake->getSelectedItems().empty());
    EXPECT_EQ(snake->getPathEnd(), at(1, 0));
    EXPECT_FALSE(falling->isMatching());
    EXPECT_EQ(at(2, 1), falling);
}

TEST_F(SnakeItemTest, APressAndReleaseWithoutMovingSettlesWithoutAMove)
{
    startBoard("5^1 3 / 0 1");
    cElectroSnakeItem* snake = pressAt(0, 0);
    // Resting depth is 45 + 30 + 1 = 76 and pressed depth is 100 + 30 + 1 = 131, so a press lifts
    // the snake by 55 and a release puts it straight back.
    const Float ordinary = 45.0f + 6 * 5 + 1;
    EXPECT_TRUE(snake->isActive());
    EXPECT_TRUE(snake->isBusy());
    EXPECT_TRUE(snake->isSnakeBusy());
    EXPECT_FALSE(snake->isIdle());
    EXPECT_EQ(snake->getDeep(), 100.0f + 6 * 5 + 1);
    // The last ten characters of the text form show the snake flag: 1 while pressed, 0 once
    // isSnakeBusy is false.
    EXPECT_EQ(snake->_toString().substr(snake->_toString().size() - 10), ", Snake: 1");
    snake->unclicked();
    // On release no cell stays darkened; here all four cells are lit.
    EXPECT_EQ(litCells(), "0,0 1,0 0,1 1,1");
    EXPECT_EQ(snake->getDeep(), ordinary);
    frames(3);
    EXPECT_FALSE(snake->isSnakeBusy());
    EXPECT_FALSE(snake->isBusy());
    EXPECT_FALSE(snake->isMatching());
    EXPECT_EQ(snake->getDeep(), ordinary);
    EXPECT_EQ(snake->_toString().substr(snake->_toString().size() - 10), ", Snake: 0");
    // No step is spent and no match is queued, because a press without movement is not a move.
    EXPECT_EQ(game->steps, 0);
    EXPECT_TRUE(cMatcher::getInstance()->getMatches().empty());
}

TEST_F(SnakeItemTest, ForceFreeWalksBackOverTheWholeTrailAndSettlesWithoutAMove)
{
    startBoard("5^1 3 5 3 / 0 1 2 0");
    cElectroSnakeItem* snake = pressAt(0, 0);
    pointAt(3, 0);
    frames(10);
    ASSERT_EQ(places(snake->getWalkedItems()), "0,0 1,0 2,0 3,0");
    // forceFree clears the press at once, though the walk back still takes frames.
    snake->forceFree();
    EXPECT_FALSE(snake->isActive());
    // Twenty frames cover the walk back over four cells; afterwards no piece in the row is
    // matching and no move is counted.
    frames(20);
    EXPECT_FALSE(snake->isSnakeBusy());
    EXPECT_FALSE(snake->isBusy());
    for (UInt column = 0; column < 4; ++column)
        EXPECT_FALSE(at(column, 0)->isMatching()) << column;
    EXPECT_EQ(game->steps, 0);
    EXPECT_TRUE(cMatcher::getInstance()->getMatches().empty());
}

TEST_F(SnakeItemTest, ABusySnakeDoesNotFallAndASettledOneDoes)
{
    // A busy snake does not fall over an empty cell; once settled it falls like any piece.
    startBoard("5^1 3 / 0 1 / 2 0");
    cElectroSnakeItem* snake = pressAt(0, 0);
    // Emptying the cell under the pressed snake gives it room to fall.
    at(0, 1)->release();
    frames(5);
    EXPECT_FALSE(snake->canFall());
    EXPECT_EQ(at(0, 0), snake);
    // After release, sixty frames let the snake drop into (0,1), above the piece at (0,2).
    snake->unclicked();
    frames(60);
    EXPECT_EQ(at(0, 1), snake);
}

TEST_F(SnakeItemTest, TheHintNamesTheWalkableIdleNeighbourBelowFirst)
{
    startBoard("1 5^1 3 / 2 3 0");
    auto* middle = at<cElectroSnakeItem>(1, 0);
    cBasicItem::sPossibleMove move;
    // The walkable, idle neighbour below, (1,1), is named before any other.
    ASSERT_TRUE(middle->findPossibleMatch(move));
    EXPECT_EQ(move.first, middle);
    EXPECT_EQ(move.second, at(1, 1));
    // After (1,1) turns colour 1, the right neighbour (2,0) is named instead; the left neighbour,
    // colour 1 from the start, is never named.
    at(1, 1)->setColor(eItemColor(1));
    ASSERT_TRUE(middle->findPossibleMatch(move));
    EXPECT_EQ(move.second, at(2, 0));
    // With (2,0) matched and (1,1) not walkable, no neighbour qualifies and no hint is found.
    at(2, 0)->setMatched(true);
    EXPECT_FALSE(middle->findPossibleMatch(move));
    at(2, 0)->setMatched(false);
}

TEST_F(SnakeItemTest, APressIsRefusedWhileTheSnakeIsLockedMatchingOrAlreadyDragged)
{
    startBoard("5^1 3 / 0 1");
    auto* snake = at<cElectroSnakeItem>(0, 0);
    snake->setMatching(true);
    snake->clicked();
    EXPECT_FALSE(snake->isActive());
    snake->setMatching(false);
    snake->lock();
    snake->clicked();
    EXPECT_FALSE(snake->isActive());
    snake->unlock();
    snake->clicked();
    EXPECT_TRUE(snake->isActive());
    // A second press on an already active snake leaves it active.
    snake->clicked();
    EXPECT_TRUE(snake->isActive());
    // Searches before any press do nothing.
    auto* fresh = at<cElectroSnakeItem>(0, 0)->clone();
    fresh->findPaths(true);
    EXPECT_TRUE(fresh->getReachableCells().empty());
    delete fresh;
}

TEST_F(SnakeItemTest, TheLinearMoveIsStraightAndEndsOnItsTarget)
{
    startBoard("5^1 3");
    auto* snake = at<cElectroSnakeItem>(0, 0);
    const Vector2 from = snake->getPosition();
    const Vector2 to(from.x + 100, from.y - 40);
    snake->movingPrepare(to, 0.5f);
    // Half of the 0.5 duration covers half of the (100, -40) offset, that is +50 and -20.
    snake->movingProc(0.25f);
    EXPECT_NEAR(snake->getPosition().x, from.x + 50, 1e-3f);
    EXPECT_NEAR(snake->getPosition().y, from.y - 20, 1e-3f);
    // A step longer than the time left lands exactly on the target, with no overshoot.
    snake->movingProc(1.0f);
    EXPECT_EQ(snake->getPosition(), to);
}

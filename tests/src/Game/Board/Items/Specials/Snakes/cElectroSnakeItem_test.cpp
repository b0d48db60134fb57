/*
 * Tests cElectroSnakeItem, a snake piece the player drags across pieces to build a match, on
 * boards laid out from the fixture's strings. pressAt() puts the cursor on a cell and clicks the
 * snake there; pointAt() and frames() then drive the walk. Releasing hands a cElectroSnakeMatch to
 * the matcher and uses one move. The tests cover which pieces the snake may walk onto and the bolt
 * head that runs toward the cursor. They also cover the tail and bridge effects each step leaves,
 * the bridge angle per direction, and running the walk back on forceFree. The rest cover settling
 * when the match prototype or effects are missing, the tip, and reading CursorSpeed.
 */
#include "src/Game/Board/Items/Specials/Snakes/cElectroSnakeItem.h"

#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "src/Game/Board/Matches/cSnakeMatch.h"
#include "src/Tutorial/cBlockingTip.h"
#include "src/Tutorial/cTutorials.h"
#include "tests/src/Game/Board/boardWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

class ElectroSnakeItemTest : public cSnakeFixture
{
protected:
    cElectroSnakeItem* pressAt(UInt column, UInt row)
    {
        auto* snake = at<cElectroSnakeItem>(column, row);
        EXPECT_NE(snake, nullptr);
        // The cursor sits on the snake's centre when it is clicked, and one frame lets the press
        // take hold before the test moves the cursor.
        cursor(centre(column, row).x, centre(column, row).y);
        snake->clicked();
        frames(1);
        return snake;
    }

    // The one pending match of the collector, as an electro snake match.
    cElectroSnakeMatch* pendingMatch() const
    {
        // Exactly one pending match is expected; with none, null comes back after the failed
        // check.
        const cMatcher::MATCHES& matches = cMatcher::getInstance()->getMatches();
        EXPECT_EQ(matches.size(), 1u);
        return matches.empty() ? nullptr : dynamic_cast<cElectroSnakeMatch*>(*matches.begin());
    }
};

} // namespace

TEST_F(ElectroSnakeItemTest, OnlyIdleValidUnmatchedPiecesOfColoursThreeAndFiveAreWalkable)
{
    startBoard("5^1 0 1 2 3 4 5 3 / 0 1 2 0 1 2 0 1");
    auto* snake = at<cElectroSnakeItem>(0, 0);
    // Columns 1 to 7 of row 0 hold colours 0, 1, 2, 3, 4, 5 and 3, so only columns 4, 6 and 7 are
    // walkable.
    const Bool expected[] = {false, false, false, true, false, true, true};
    for (UInt column = 1; column < 8; ++column)
        EXPECT_EQ(snake->canCreepOn(*at(column, 0)), expected[column - 1]) << column;
    // Column 7 holds a colour-3 piece that is walkable while idle, so each flag below is what
    // blocks it.
    cItem* green = at(7, 0);
    struct sFlag
    {
        const char* name;
        void (*set)(cItem&, Bool);
    };
    const sFlag flags[] = {
        {"matched", [](cItem& item, Bool on) { item.setMatched(on); }},
        {"matching", [](cItem& item, Bool on) { item.setMatching(on); }},
        {"busy", [](cItem& item, Bool on) { item.setBusy(on); }},
        {"not automatchable and in the board's match pass",
         [](cItem& item, Bool on) {
             item.setAutomatchable(!on);
             boardMatchingPass = on;
         }},
    };
    for (const sFlag& flag : flags)
    {
        SCOPED_TRACE(flag.name);
        // Each flag is set, checked, then cleared, so the next flag starts from a walkable piece.
        flag.set(*green, true);
        EXPECT_FALSE(snake->canCreepOn(*green));
        flag.set(*green, false);
        EXPECT_TRUE(snake->canCreepOn(*green));
    }
}

TEST_F(ElectroSnakeItemTest, OneStepAndReleaseHandsATwoNodeMatchOverAndUsesOneMove)
{
    startBoard("5^1 3 0 / 1 2 1");
    cElectroSnakeItem* snake = pressAt(0, 0);
    pointAt(1, 0);
    snake->unclicked();
    // Thirty frames at the default step finish the release, so the match is pending when read.
    frames(30);
    EXPECT_EQ(game->steps, 1);
    cElectroSnakeMatch* match = pendingMatch();
    ASSERT_NE(match, nullptr);
    ASSERT_EQ(match->getNodes().size(), 2u);
    EXPECT_EQ(match->getNodes()[0], static_cast<cBasicItem*>(snake));
    EXPECT_EQ(match->getNodes()[1], static_cast<cBasicItem*>(at(1, 0)));
    EXPECT_EQ(match->getMainNode(), static_cast<cBasicItem*>(snake));
    // The single arc runs from the snake to (1,0), in the next column.
    ASSERT_EQ(match->getAllArcs().size(), 1u);
    EXPECT_EQ(match->getAllArcs()[0]->direction, Direction_NextColumn);
    EXPECT_EQ(match->getColor(), eItemColor(5));
    EXPECT_EQ(match->getDragon(), static_cast<iBoardItem*>(snake));
    EXPECT_TRUE(match->isMoveMatch());
    for (cItem* item : {static_cast<cItem*>(snake), at(1, 0)})
    {
        EXPECT_TRUE(item->isMatched());
        EXPECT_FALSE(item->isMatching());
        // Both nodes are handed to the match: they are matched and busy and no longer in the
        // matching state.
        EXPECT_TRUE(item->isBusy());
    }
    // The snake is free again once its match is handed over.
    EXPECT_FALSE(snake->isSnakeBusy());
    EXPECT_FALSE(snake->isActive());
}

TEST_F(ElectroSnakeItemTest, TheBoltHeadRunsAtTheCursorSpeedAndEachStepLeavesATailAndABridge)
{
    startBoard("5^1 3 5 / 1 2 1");
    cElectroSnakeItem* snake = pressAt(0, 0);
    // At 640 units a second the bolt head needs 64 / 640 = 0.1 s, ten frames of 0.01 s, to cross
    // one cell.
    ASSERT_EQ(snake->getCursorSpeed(), 640.0f);
    ASSERT_NE(snake->getCursorEffect(), nullptr);
    EXPECT_EQ(snake->getCursorEffect()->getParent(), snake);
    // One cell is 64 units away: a tenth of a second at 640 units per second.
    const Float distance = std::fabs(centre(1, 0).x - centre(0, 0).x);
    ASSERT_EQ(distance, 64.0f);
    pointAt(1, 0);
    frames(1, 0.01f); // the snake steps onto itself
    frames(1, 0.01f); // the bolt head leaves
    ASSERT_EQ(places(snake->getWalkedItems()), "0,0 1,0");
    // Nine frames are 0.09 s, so the head is still short of (1,0) and no bolt effect exists yet.
    frames(9, 0.01f);
    EXPECT_LT(snake->getCursorEffect()->getPosition().x, centre(1, 0).x);
    EXPECT_TRUE(snake->getBoltEffects().empty());
    // On the tenth frame the head arrives and the step's tail and bridge appear together.
    frames(1, 0.01f);
    EXPECT_EQ(snake->getCursorEffect()->getPosition(), centre(1, 0));
    ASSERT_EQ(snake->getBoltEffects().size(), 2u);
    Engine::cNovaEffect* tail = snake->getBoltEffects()[0];
    Engine::cNovaEffect* bridge = snake->getBoltEffects()[1];
    EXPECT_EQ(tail->getParent(), snake);
    EXPECT_EQ(tail->getPosition(), centre(0, 0));
    EXPECT_TRUE(tail->wasPlayed());
    EXPECT_EQ(bridge->getParent(), tail);
    // The bridge sits half a cell, 32 units, from the tail toward the next cell, with an angle of
    // 360 for a step to the right rather than 0.
    EXPECT_EQ(bridge->getPosition(), Vector2(centre(0, 0).x + 32, centre(0, 0).y));
    EXPECT_EQ(bridge->getAngle(), 360.0f);
    EXPECT_TRUE(at(1, 0)->isMatching());

    // A second step, then back: the second step's tail and bridge go, the first step's stay.
    pointAt(2, 0);
    frames(30, 0.01f);
    ASSERT_EQ(snake->getBoltEffects().size(), 4u);
    // The second step's tail hangs on the piece it started from, (1,0), not on the snake.
    EXPECT_EQ(snake->getBoltEffects()[2]->getParent(), at(1, 0));
    pointAt(1, 0);
    // Stepping back removes entries 2 and 3 and stops (2,0) matching, while the first step's tail
    // stays the same object.
    frames(30, 0.01f);
    EXPECT_EQ(places(snake->getWalkedItems()), "0,0 1,0");
    ASSERT_EQ(snake->getBoltEffects().size(), 2u);
    EXPECT_EQ(snake->getBoltEffects()[0], tail);
    EXPECT_FALSE(at(2, 0)->isMatching());
    EXPECT_EQ(snake->getCursorEffect()->getPosition(), centre(1, 0));
}

TEST(ElectroSnakeBridge, EachDirectionHasItsAngleOnAPlainAndOnADiagonalBoard)
{
    // Down, left, up, right.
    const Float plain[4] = {90, 180, 270, 360};
    const Float diagonal[4] = {45, 135, 225, 315};
    for (Int direction = 0; direction < 4; ++direction)
    {
        // eCellDirection values 0 to 3 are taken in the order down, left, up, right. A plain
        // bridge angle climbs by 90 from 90 to 360, and each diagonal one is 45 less.
        EXPECT_EQ(cElectroSnakeItem::bridgeAngle(eCellDirection(direction), false), plain[direction]) << direction;
        EXPECT_EQ(cElectroSnakeItem::bridgeAngle(eCellDirection(direction), true), diagonal[direction]) << direction;
    }
}

namespace
{

struct sBridgeCase
{
    const char* name;
    Bool diagonal;
    UInt column, row;
    Float angle;
};

class ElectroSnakeBridgeTest : public ElectroSnakeItemTest, public ::testing::WithParamInterface<sBridgeCase>
{
};

} // namespace

TEST_P(ElectroSnakeBridgeTest, TheBridgeOfAStepStandsAtItsDirectionsAngle)
{
    const sBridgeCase& c = GetParam();
    // The snake stands in the middle of a 3 by 3 board, so it can step each of the four ways.
    startBoard("0 3 1 / 3 5^1 3 / 1 3 0", c.diagonal);
    cElectroSnakeItem* snake = pressAt(1, 1);
    pointAt(c.column, c.row);
    frames(30, 0.01f);
    ASSERT_EQ(snake->getBoltEffects().size(), 2u);
    EXPECT_EQ(snake->getBoltEffects()[1]->getAngle(), c.angle);
}

// On a diagonal board the cells keep their square places and a step's way is read by diagonal quadrants: a step
// down reads as "previous column" (135), every other straight step as "next column" (315).
INSTANTIATE_TEST_SUITE_P(Steps, ElectroSnakeBridgeTest,
                         ::testing::Values(sBridgeCase{"Down", false, 1, 2, 90}, sBridgeCase{"Left", false, 0, 1, 180},
                                           sBridgeCase{"Up", false, 1, 0, 270}, sBridgeCase{"Right", false, 2, 1, 360},
                                           sBridgeCase{"DiagonalDown", true, 1, 2, 135},
                                           sBridgeCase{"DiagonalLeft", true, 0, 1, 315},
                                           sBridgeCase{"DiagonalUp", true, 1, 0, 315},
                                           sBridgeCase{"DiagonalRight", true, 2, 1, 315}),
                         [](const ::testing::TestParamInfo<sBridgeCase>& info) { return String(info.param.name); });

TEST_F(ElectroSnakeItemTest, ForceFreeRunsTheBoltBackStepByStepAndSettles)
{
    startBoard("5^1 3 5 3 / 1 2 1 0");
    cElectroSnakeItem* snake = pressAt(0, 0);
    pointAt(3, 0);
    // Three steps at two bolt effects each make six entries.
    frames(60, 0.01f);
    ASSERT_EQ(places(snake->getWalkedItems()), "0,0 1,0 2,0 3,0");
    ASSERT_EQ(snake->getBoltEffects().size(), 6u);
    snake->forceFree();
    // forceFree unwinds one step at a time: after 0.15 s one step's pair is gone, leaving 4 of 6.
    frames(15, 0.01f);
    EXPECT_EQ(snake->getBoltEffects().size(), 4u);
    // After another second the whole walk is undone, with no move counted and no match left.
    frames(100, 0.01f);
    EXPECT_TRUE(snake->getBoltEffects().empty());
    EXPECT_FALSE(snake->isSnakeBusy());
    EXPECT_FALSE(snake->isBusy());
    EXPECT_EQ(snake->getCursorEffect(), nullptr);
    EXPECT_EQ(game->steps, 0);
    EXPECT_TRUE(cMatcher::getInstance()->getMatches().empty());
}

TEST_F(ElectroSnakeItemTest, WithoutAMatchPrototypeTheSnakeSettlesWithoutAMoveAndSaysSo)
{
    // The matches document holds only TypicalMatch0, so no ElectroSnakeMatch prototype exists.
    startBoard("5^1 3 5 / 1 2 1", false, snakeEffects, "<Matches><TypicalMatch0/></Matches>");
    cElectroSnakeItem* snake = pressAt(0, 0);
    pointAt(2, 0);
    snake->unclicked();
    frames(60, 0.01f);
    EXPECT_EQ(game->steps, 0);
    EXPECT_TRUE(cMatcher::getInstance()->getMatches().empty());
    EXPECT_FALSE(snake->isSnakeBusy());
    EXPECT_FALSE(snake->isBusy());
    EXPECT_FALSE(snake->isMatching());
    EXPECT_TRUE(snake->isIdle());
    EXPECT_EQ(snake->getDeep(), 45.0f + 6 * 5 + 1);
    EXPECT_EQ(snake->getCursorEffect(), nullptr);
    EXPECT_TRUE(snake->getBoltEffects().empty());
    EXPECT_FALSE(at(1, 0)->isMatching());
    EXPECT_FALSE(at(2, 0)->isMatching());
    const String log = syslog();
    EXPECT_NE(log.find("\"ElectroSnakeMatch\" is missing"), String::npos);
    // The missing prototype is logged once: the first and last finds of the message fall at the
    // same place.
    EXPECT_EQ(log.find("\"ElectroSnakeMatch\" is missing"), log.rfind("\"ElectroSnakeMatch\" is missing"));
}

namespace
{

struct sEffectsCase
{
    const char* name;
    const char* effects;
};

class ElectroSnakeMissingEffectsTest : public ElectroSnakeItemTest, public ::testing::WithParamInterface<sEffectsCase>
{
};

} // namespace

TEST_P(ElectroSnakeMissingEffectsTest, TheWalkAndTheEntryCountsStay)
{
    const sEffectsCase& c = GetParam();
    // Each case leaves some or all of the bolt effects out of the effects document.
    startBoard("5^1 3 5 / 1 2 1", false, c.effects);
    cElectroSnakeItem* snake = pressAt(0, 0);
    pointAt(2, 0);
    frames(60, 0.01f);
    ASSERT_EQ(places(snake->getWalkedItems()), "0,0 1,0 2,0");
    // Entries still count two a step when the effects are missing, so stepping back drops exactly
    // two.
    EXPECT_EQ(snake->getBoltEffects().size(), 4u);
    pointAt(1, 0);
    frames(60, 0.01f);
    EXPECT_EQ(places(snake->getWalkedItems()), "0,0 1,0");
    EXPECT_EQ(snake->getBoltEffects().size(), 2u);
    snake->unclicked();
    frames(30, 0.01f);
    // With effects missing, the release still builds the match and uses one move.
    EXPECT_EQ(game->steps, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Effects, ElectroSnakeMissingEffectsTest,
    ::testing::Values(sEffectsCase{"NoEffectsAtAll", "<Effects/>"},
                      sEffectsCase{"NoTail", "<Effects><ElectroSnakeCursor/><ElectroSnakeTailBridge/></Effects>"},
                      sEffectsCase{"NoBridge", "<Effects><ElectroSnakeCursor/><ElectroSnakeTail/></Effects>"},
                      sEffectsCase{"NeitherTailNorBridge", "<Effects><ElectroSnakeCursor/></Effects>"}),
    [](const ::testing::TestParamInfo<sEffectsCase>& info) { return String(info.param.name); });

TEST_F(ElectroSnakeItemTest, ItsTipGoesThroughTheTipsManagerPointingAtItAndComesBackOnRequest)
{
    startBoard("5^1 3 / 1 2");
    auto* snake = at<cElectroSnakeItem>(0, 0);
    ASSERT_NE(snake, nullptr);
    // Without the tips manager the hooks do nothing.
    ASSERT_EQ(cTutorials::getInstance(), nullptr);
    snake->checkTutorialShow();
    // Both calls return without a tips manager; the test only runs them.
    snake->reshowTutorial();

    auto tips = std::make_unique<cTutorials>();
    // reshowTutorial shows the electro snake tip at once, aimed at the snake's position.
    snake->reshowTutorial();
    EXPECT_EQ(tips->getCurrentTip(), Tip_ELECTROSHAKE_ELEMENT);
    ASSERT_NE(tips->getCurrentView(), nullptr);
    EXPECT_EQ(tips->getCurrentView()->getTargetPosition(), snake->getPosition());
    // A completed tip is not offered again, but shown again on request.
    tips->clear();
    tips->complete(Tip_ELECTROSHAKE_ELEMENT);
    snake->checkTutorialShow();
    EXPECT_EQ(tips->getCurrentTip(), Tip_NONE);
    snake->reshowTutorial();
    EXPECT_EQ(tips->getCurrentTip(), Tip_ELECTROSHAKE_ELEMENT);
    // Clearing leaves no tip showing before tips is destroyed.
    tips->clear();
}

TEST_F(ElectroSnakeItemTest, CursorSpeedIsReadAndASpeedThatNeverArrivesIsIgnored)
{
    startBoard("5^1 3 / 1 2");
    struct sCase
    {
        const char* xml;
        Float speed;
    };
    // A missing value gives 1000. Zero and negative speeds would never let the head arrive, so
    // they keep 1000 as well.
    const sCase cases[] = {
        {"<Item/>", 1000.0f},
        {"<Item CursorSpeed=\"250\"/>", 250.0f},
        {"<Item CursorSpeed=\"0\"/>", 1000.0f},
        {"<Item CursorSpeed=\"-5\"/>", 1000.0f},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.xml);
        cElectroSnakeItem item(parent.get());
        item.loadXML(node(c.xml));
        EXPECT_EQ(item.getCursorSpeed(), c.speed);
    }
}

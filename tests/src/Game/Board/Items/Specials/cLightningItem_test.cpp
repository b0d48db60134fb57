/*
 * Checks the lightning special at two levels: the static bolt functions on a bare text table, and
 * lightning items destroyed on a real board with their score, cue count and resulting grid. One
 * bolt's timing is also checked: the delay and multiplier it gives each hit, the items it skips,
 * and the bursts and bolt picture it adds under the board. The last test drives the bolt picture
 * alone through its fade-in, live time and fade-out, and copies it.
 */
#include "src/Game/Board/Items/Specials/cLightningItem.h"

#include "src/Game/Board/Effects/cSimpleMatchEffect.h"

#include "tests/src/Game/Board/boardWorld.h"
#include "tests/src/Game/Board/boardLogicFixture.h"

#include <gtest/gtest.h>

namespace
{

using TextGrid::itemAt;
using TextGrid::makeTable;
using TextGrid::normalize;
using TextGrid::toText;

class LightningItemTest : public cBoardLogicFixture
{
};

} // namespace

TEST_F(LightningItemTest, BoltsStrikeTheLineBothWaysAndSpareTheirOwnCell)
{
    // Every case fires from cell (1,1), which holds a 3, so the grids show which line was cleared
    // and that the source cell survives.
    const char* board = "1 2 3 1 / 2 3 1 2 / 3 1 2 3 / 1 2 3 1";
    struct sCase
    {
        const char* name;
        eCellDirection direction;
        const char* after;
    };
    const sCase cases[] = {
        {"down: the column", Direction_NextRow, "1 . 3 1 / 2 3 1 2 / 3 . 2 3 / 1 . 3 1"},
        {"up: the same column", Direction_PreviousRow, "1 . 3 1 / 2 3 1 2 / 3 . 2 3 / 1 . 3 1"},
        {"left: the row", Direction_PreviousColumn, "1 2 3 1 / . 3 . . / 3 1 2 3 / 1 2 3 1"},
        {"right: the same row", Direction_NextColumn, "1 2 3 1 / . 3 . . / 3 1 2 3 / 1 2 3 1"},
        {"no direction: nothing", Direction_None, "1 2 3 1 / 2 3 1 2 / 3 1 2 3 / 1 2 3 1"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto table = makeTable(board);
        // For Direction_NextRow, (1,0), (1,2) and (1,3) are cleared and (1,1) keeps its 3;
        // Direction_PreviousRow gives the same grid, so a bolt covers the whole line in both
        // directions.
        cLightningItem::lightningBolt(table->getCell(1, 1), c.direction);
        EXPECT_EQ(toText(*table), normalize(c.after));
    }

    auto table = makeTable(board);
    // Matched items are passed over: (1,3) keeps its 2 while the rest of column 1 and row 1 are
    // cleared, a cross around the spared centre.
    itemAt(*table, 1, 3)->setMatched(true);
    itemAt(*table, 1, 1)->setMatched(true);
    cLightningItem::silentLightningBolt(table->getCell(1, 1));
    EXPECT_EQ(toText(*table), normalize("1 . 3 1 / . 3 . . / 3 . 2 3 / 1 2 3 1"));

    // A null cell must be accepted; the test passes as long as this call returns.
    cLightningItem::silentLightningBolt(nullptr);
}

TEST_F(LightningItemTest, TwoSilentLightningRecordsOnALineDestroyEachOtherOnce)
{
    // Each fires its cross once: the first marks itself before its bolts run, so the second's row passes it by.
    auto table = makeTable("1 2 3 1 / 5^2 2 5^2 2 / 3 1 2 3");
    itemAt(*table, 0, 1)->destroy();
    // Row 1 and columns 0 and 2 are each cleared, so each lightning fired its cross exactly once.
    EXPECT_EQ(toText(*table), normalize(". 2 . 1 / . . . . / . 1 . 3"));
}

namespace
{

class LightningBoardTest : public cBoardItemsFixture
{
protected:
    // Widened to Long so that totals built from several hits add up in the same type as the game's
    // score.
    Long score(UInt level, UInt upgrade) const { return Long(balance->getMatchScore(level, upgrade)); }
};

} // namespace

TEST_F(LightningBoardTest, BoltsDoomTheirLinesOnceAndScoreEveryHit)
{
    // Direct destroys of the lightning at (column, row), as a bomb's or another bolt's would come.
    struct sCase
    {
        const char* name;
        const char* grid;
        UInt column, row;
        Bool perpendicular;
        const char* after;
        // Plain pieces the bolts hit, each scored at level 0 with no upgrade.
        UInt plainHits;
        // Expected number of LightningBolt cues, one per bolt fired.
        UInt bolts;
    };
    const sCase cases[] = {
        {"the row from the left edge", "0 1 2 3 4 / 5^2 2 3 4 0 / 2 3 4 0 1", 0, 1, false,
         ". . . . . / 0 1 2 3 4 / 2 3 4 0 1", 4, 1},
        {"the column", "0 1 2 3 4 / 1 2 5^2 4 0 / 2 3 4 0 1", 2, 1, true, "0 1 . 3 4 / 1 2 . 4 0 / 2 3 . 0 1", 2, 1},
        {"a cross with an upgrade, whatever the flag", "0 1 2 3 4 / 1 2 5^2u1 4 0 / 2 3 4 0 1", 2, 1, true,
         ". . . . . / 0 1 . 3 4 / 2 3 . 0 1", 6, 2},
        {"over an empty cell to the edge", "0 1 2 3 4 / 1 2 3 4 0 / 5^2 . 4 0 1", 0, 2, false,
         ". . . . . / 0 1 2 3 4 / 1 2 3 4 0", 3, 1},
        // The first bolt dooms the second lightning; by the time it goes off, the piece above the first has
        // fallen into the emptied cell and is hit by the cross.
        {"two in a row: the second fires its cross once", "0 1 2 3 4 / 5^2 2 5^2u1 4 0 / 2 3 4 0 1", 0, 1, false,
         ". . . . . / . 1 . 3 4 / 2 3 . 0 1", 6, 3},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        lay(c.grid);
        auto* lightning = at<cLightningItem>(c.column, c.row);
        ASSERT_NE(lightning, nullptr);
        // The flag turns a plain bolt from its row to its column; the upgraded case fires both
        // lines whether it is set or not.
        if (c.perpendicular)
            lightning->loadXML(node(R"(<Item PerpendicularBolt="1"/>)"));
        EXPECT_EQ(lightning->isPerpendicularBolt(), c.perpendicular);
        // Every lightning in these grids ends up destroyed, so each adds a level-2 score at its
        // own upgrade; for the column case this gives 2 * score(0,0) + score(2,0).
        Long expected = Long(c.plainHits) * score(0, 0);
        for (iBoardItem* item : boardItems)
            if (auto* other = dynamic_cast<cLightningItem*>(item))
                expected += score(2, other->getUpgrade());
        lightning->destroy();
        settle();
        EXPECT_EQ(text(), normalize(c.after));
        EXPECT_EQ(game->getScore(), expected);
        // A direct destroy, as from a bomb, uses no move.
        EXPECT_EQ(game->steps, 0);
        EXPECT_EQ(cueCount("LightningBolt"), Long(c.bolts));
    }
}

TEST_F(LightningBoardTest, OneBoltGivesEveryHitTheSameDelayAndPassesOverUnusableItems)
{
    lay("0 1 2 3 4 / 1 2 3 4 0 / 2 3 5^2 0 1");
    cItem* busy = at(0, 2);
    cItem* matched = at(4, 2);
    busy->setBusy(true);
    matched->setMatched(true);
    // The baseline delay before the bolt; it is also used for column 3, so the pieces in this row
    // are taken to share one delay.
    const Float own = at(1, 2)->getDestroyDelay();
    // Although the direction is NextColumn, both (1,2) and (3,2) are hit, each with the extra 0.3
    // and the multiplier 3. The busy item at column 0 and the matched one at column 4 are skipped.
    cLightningItem::lightningBoltWithEffect(cell(2, 2), Direction_NextColumn, 3);
    for (UInt column : {1u, 3u})
    {
        cItem* hit = at(column, 2);
        EXPECT_TRUE(hit->isDestroyDeferred());
        EXPECT_FLOAT_EQ(hit->getDestroyDelay(), own + 0.3f);
        EXPECT_EQ(hit->getScoreMultiplier(), 3);
    }
    // Each hit bursts in the lightning's colour under the board.
    Int bursts = 0;
    for (cView* child : board->getChildren())
        if (dynamic_cast<cSimpleMatchEffect*>(child) != nullptr)
            ++bursts;
    EXPECT_EQ(bursts, 2);
    EXPECT_FALSE(busy->isDestroyDeferred());
    EXPECT_FALSE(matched->isDestroyDeferred());
    EXPECT_FALSE(at(2, 2)->isDestroyDeferred());
    EXPECT_FALSE(at(2, 1)->isDestroyDeferred());

    // The picture lies along the row through the cell, under the board, and deletes itself after fading out.
    std::vector<cLightningItem::cLightningEffect*> bolts;
    for (cView* child : board->getChildren())
        if (auto* bolt = dynamic_cast<cLightningItem::cLightningEffect*>(child))
            bolts.push_back(bolt);
    ASSERT_EQ(bolts.size(), 1u);
    // A row bolt has angle 0, starts at the board's left x and sits at the source cell's y.
    EXPECT_EQ(bolts[0]->getAngle(), 0.0f);
    EXPECT_EQ(bolts[0]->getPosition().x, board->getPosition().x);
    EXPECT_EQ(bolts[0]->getPosition().y, cell(2, 2)->getPosition().y);
    EXPECT_TRUE(bolts[0]->isDiscarding());

    // Without the picture the hits are doomed at once (the items' own delay only), and no cue plays.
    lay("0 1 2 3 4 / 1 2 3 4 0 / 2 3 5^2 0 1");
    // With effects disabled, no picture is made and no extra delay is added.
    effects->setEnabled(false);
    // A column bolt from (2,1) reaches (2,0) above it, so this direction also strikes both ways.
    cLightningItem::lightningBoltWithEffect(cell(2, 1), Direction_NextRow, 0);
    EXPECT_FLOAT_EQ(at(2, 0)->getDestroyDelay(), own);
    EXPECT_TRUE(at(2, 0)->isDestroyDeferred());
    EXPECT_EQ(cueCount("LightningBolt"), 0);
}

TEST_F(LightningBoardTest, TheBoltPictureFadesInStaysItsLiveTimeThenFadesOut)
{
    lay("0 1 / 1 0");
    cLightningItem::cLightningEffect bolt(parent.get());
    bolt.loadXML(node(R"(<Lightning DeferDestroyTime="0.25" LiveTime="0.5"/>)"));
    EXPECT_FLOAT_EQ(bolt.getDeferDestroyTime(), 0.25f);
    bolt.show();
    bolt.enable();
    bolt.start(false);
    // Starting puts the picture in fade state 1 and sets the remaining time to LiveTime.
    EXPECT_EQ(bolt.getFadeState(), 1);
    EXPECT_FLOAT_EQ(bolt.getRemaining(), 0.5f);
    timer->step = 0.125f;
    for (Int i = 0; i < 3; ++i)
        bolt.process();
    // Each process call subtracts the frame step: 0.5 - 3 * 0.125 = 0.125, still short of fading
    // out.
    EXPECT_FLOAT_EQ(bolt.getRemaining(), 0.125f);
    EXPECT_NE(bolt.getFadeState(), 2);
    bolt.process();
    // The fourth step brings the remaining time to zero and switches to fade state 2.
    EXPECT_EQ(bolt.getFadeState(), 2);
    // A copy keeps the times and the fade speed.
    bolt.setTransparencySpeed(2);
    cLightningItem::cLightningEffect copy(bolt);
    EXPECT_FLOAT_EQ(copy.getLiveTime(), 0.5f);
    EXPECT_FLOAT_EQ(copy.getDeferDestroyTime(), 0.25f);
    EXPECT_FLOAT_EQ(copy.getTransparencySpeed(), 2);
}

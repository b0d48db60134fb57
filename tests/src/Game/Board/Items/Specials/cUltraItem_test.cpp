#include "src/Game/Board/Items/Specials/cUltraItem.h"

#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "src/Effects/cDynamicControl.h"
#include "src/Game/Board/Effects/cSimpleMatchEffect.h"

#include "tests/src/Game/Board/boardWorld.h"

#include <gtest/gtest.h>

namespace
{

using TextGrid::normalize;

class UltraItemTest : public cBoardItemsFixture
{
};

} // namespace

TEST_F(UltraItemTest, MatchesAndSwapsSendCometsToEveryUsableItemOfTheRecordedColours)
{
    // A move of none lets the board's match pass find the ready match.
    struct sCase
    {
        const char* name;
        const char* grid;
        Int fromColumn, fromRow, toColumn, toRow;
        const char* after;
        Int steps;
        Long comets;
    };
    const sCase cases[] = {
        // Five in a line also send two bolts across it, through columns 2 and 4: the items they doom before the
        // ultra item goes get no comet.
        {"R R U B B: both pairs join, both colours are hit", "0 2 3 4 0 / 2 3 4 0 2 / 0 0 1^2 3 3", -1, -1, -1, -1,
         ". . . . . / . . . . . / 2 2 . 4 .", 0, 3},
        // Four in a line also explode the square around the match's main item, below the comet's target.
        {"R R U R: the chain passes through", "2 3 0 4 2 / 3 4 2 3 4 / 0 0 1^2 0 3", -1, -1, -1, -1,
         ". . . . 2 / 2 . . . 4 / 3 3 . 4 3", 0, 1},
        {"on the last row the upward try takes the colour above", "0 2 3 4 0 / 2 4 3 0 2 / 4 0 1^2 2 3", -1, -1, -1, -1,
         "0 2 . 4 . / 2 4 . 0 0 / 4 0 . 2 2", 0, 1},
        {"the colour bomb swapped onto a neighbour", "0 4 2 3 0 / 2 3 4 0 4 / 3 0 1^2u1 4 2", 2, 2, 3, 2,
         "0 . . . . / 2 3 . 3 0 / 3 0 2 0 2", 1, 4},
        // Swapped by a piece whose own line the swap makes: its one-item match follows at the next match pass.
        {"the colour bomb as the passive side", "0 2 4 3 0 / 2 3 4 0 4 / 3 0 1^2u1 4 2", 3, 2, 2, 2,
         "0 2 . . . / 2 3 . 3 0 / 3 0 . 0 2", 1, 1},
        {"the colour bomb refused by a locked neighbour", "0 4 2 3 0 / 2 3 4 0 4 / 3 0 1^2u1 4L 2", 2, 2, 3, 2,
         "0 4 2 3 0 / 2 3 4 0 4 / 3 0 1^2u1 4L 2", 0, 0},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        lay(c.grid);
        if (c.fromColumn >= 0)
        {
            cItem* active = at(UInt(c.fromColumn), UInt(c.fromRow));
            cItem* passive = at(UInt(c.toColumn), UInt(c.toRow));
            auto* ultra = dynamic_cast<cUltraItem*>(active) != nullptr ? dynamic_cast<cUltraItem*>(active)
                                                                       : dynamic_cast<cUltraItem*>(passive);
            ASSERT_NE(ultra, nullptr);
            const Int other = (ultra == active ? passive : active)->getColor();
            const Bool done = active->interchange(*passive);
            EXPECT_EQ(done, c.steps > 0);
            EXPECT_EQ(ultra->getChosenColor(), done ? other : 7);
        }
        settle();
        EXPECT_EQ(text(), normalize(c.after));
        EXPECT_EQ(game->steps, c.steps);
        EXPECT_EQ(cueCount("BonusGoldExp"), c.comets);
        EXPECT_EQ(cueCount("BonusGoldExpReady"), c.comets > 0 ? 1 : 0);
    }
}

TEST_F(UltraItemTest, TheWildcardBorrowsColoursOnlyWhileItTests)
{
    lay("2 3 0 4 2 / 3 4 2 3 4 / 0 0 1^2 0 3");
    auto* ultra = at<cUltraItem>(2, 2);
    ASSERT_NE(ultra, nullptr);
    frames(1);
    EXPECT_EQ(ultra->getColor(), 1);
    EXPECT_TRUE(ultra->isMatched());
    EXPECT_EQ(ultra->getColors(), (std::set<eItemColor>{eItemColor(0)}));
    // The comets are sent on its destroy: the target is doomed for the comet's time, with the multiplier.
    ultra->setScoreMultiplier(2);
    cItem* target = at(2, 0);
    const Float own = target->getDestroyDelay();
    ultra->destroyOthers();
    EXPECT_TRUE(target->isDestroyDeferred());
    EXPECT_FLOAT_EQ(target->getDestroyDelay(), own + cUltraItem::cometTime);
    EXPECT_EQ(target->getScoreMultiplier(), 2);
    // One comet flies from the ultra item to the target, and the target's burst waits for it (the prototypes under the
    // same root stay hidden).
    Int comets = 0, bursts = 0;
    for (cView* child : effects->getRoot()->getChildren())
    {
        if (auto* comet = dynamic_cast<cDynamicControl<Engine::cNovaEffect>*>(child);
            comet != nullptr && comet->isMoving())
        {
            ++comets;
            EXPECT_EQ(comet->getPosition(), ultra->getPosition());
        }
        if (dynamic_cast<cSimpleMatchEffect*>(child) != nullptr && child->isOwnVisible())
            ++bursts;
    }
    EXPECT_EQ(comets, 1);
    EXPECT_EQ(bursts, 1);
    // A second call finds the target doomed already: only the ready cue again.
    ultra->destroyOthers();
    EXPECT_EQ(cueCount("BonusGoldExpReady"), 2);
    frames(60);
    EXPECT_EQ(cueCount("BonusGoldExp"), 1);
}

TEST_F(UltraItemTest, TheColourBombJoinsNoChainAndAnswersAnyHintSearch)
{
    lay("0 2 3 / 2 1^2u1 2 / 3 0 0");
    auto* bomb = at<cUltraItem>(1, 1);
    ASSERT_NE(bomb, nullptr);
    EXPECT_TRUE(bomb->checkMatch(nullptr));
    cMatchGraph graph;
    EXPECT_FALSE(bomb->checkMatch(&graph));
    EXPECT_EQ(bomb->continueMatch(Direction_NextColumn, at(0, 1), graph), 0u);
    // Destroyed with no colour recorded: no comets, only the ready cue.
    bomb->destroy();
    EXPECT_EQ(cueCount("BonusGoldExpReady"), 1);
    EXPECT_EQ(cueCount("BonusGoldExp"), 0);
}

// The player's achievement records that the pieces keep: the items freed from locks, a freed piece matched in the
// move that freed it, the most jumps of one frog, and every colour's top item reached in one level.
#include "engine/stores/cProfile.h"
#include "src/Common/cPlayer.h"
#include "src/Game/Board/Items/Specials/cFrogItem.h"
#include "src/Game/Board/Items/cLockedItem.h"
#include "tests/src/Game/Board/boardWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class ItemRecordsTest : public cSpecialItemsFixture
{
protected:
    void TearDown() override
    {
        player.reset();
        cProfile::initFunc = nullptr;
        cSpecialItemsFixture::TearDown();
    }
    // The board of the grid's size laid out, and a new player with no records.
    void begin(UInt cols, UInt rows, const String& grid)
    {
        make(cols, rows);
        player = std::make_unique<cPlayer>(u"Tester");
        lay(grid);
    }

    std::unique_ptr<cPlayer> player;
};

} // namespace

TEST_F(ItemRecordsTest, EveryPieceFreedFromItsLockCountsOnce)
{
    begin(3, 2, "1L 2 3L / 3 4 5");
    EXPECT_EQ(player->getUnlockedItemsCount(), 0u);
    auto* first = dynamic_cast<cLockedItem*>(at(0, 0));
    auto* second = dynamic_cast<cLockedItem*>(at(2, 0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->unlock();
    EXPECT_EQ(player->getUnlockedItemsCount(), 1u);
    second->unlock();
    EXPECT_EQ(player->getUnlockedItemsCount(), 2u);
    // The freed pieces are plain ones now.
    EXPECT_EQ(at(0, 0)->getBlock(), Block_Free);
    EXPECT_EQ(at(2, 0)->getBlock(), Block_Free);
}

TEST_F(ItemRecordsTest, AFreedPieceMatchedBeforeThePlayersNextPressSetsTheRecord)
{
    begin(3, 2, "1L 2 3 / 3 4 5");
    dynamic_cast<cLockedItem*>(at(0, 0))->unlock();
    cItem* freed = at(0, 0);
    // Another piece's match does not count.
    at(2, 1)->match();
    EXPECT_FALSE(player->getFreeCatchedWithOneMove());
    freed->match();
    EXPECT_TRUE(player->getFreeCatchedWithOneMove());

    // A press in between ends the chance: the freed piece matched after it counts for nothing.
    player->setFreeCatchedWithOneMove(false);
    lay("1L 2 3 / 3 4 5");
    dynamic_cast<cLockedItem*>(at(0, 0))->unlock();
    freed = at(0, 0);
    cursor(at(1, 1)->getPosition().x, at(1, 1)->getPosition().y);
    at(1, 1)->clicked();
    at(1, 1)->unclicked();
    freed->match();
    EXPECT_FALSE(player->getFreeCatchedWithOneMove());
}

TEST_F(ItemRecordsTest, TheFrogRecordKeepsTheMostJumpsOfOneFrog)
{
    // A frog in the middle whose jump to the top makes a line of 2s.
    const char* const grid = "2 2 1 3 4 / 3 4 5 1 2 / 1 5 2^1 4 3 / 4 1 3 5 1 / 5 3 4 2 5";
    struct sCase
    {
        UInt before, after;
    };
    for (const sCase& c : {sCase{0, 1}, sCase{5, 5}})
    {
        SCOPED_TRACE(c.before);
        if (!player)
            begin(5, 5, grid);
        else
            lay(grid);
        player->setMaxUsesOfOneFrog(c.before);
        auto* frog = at<cFrogItem>(2, 2);
        ASSERT_NE(frog, nullptr);
        cItem* target = at(2, 0);
        cursor(frog->getPosition().x, frog->getPosition().y);
        frog->clicked();
        frog->unclicked();
        cursor(target->getPosition().x, target->getPosition().y);
        frog->unclicked();
        ASSERT_EQ(frog->getJumpCount(), 1u);
        EXPECT_EQ(player->getMaxUsesOfOneFrog(), c.after);
        settle();
    }
}

TEST_F(ItemRecordsTest, TheTopItemRecordNeedsEveryColoursTopInOneLevel)
{
    begin(2, 1, "1 2");
    for (Int colour = 0; colour < 5; ++colour)
    {
        board->putMaximumUpdate(colour);
        EXPECT_FALSE(player->getMakeAllTopItemsPerGame()) << colour;
    }
    // A colour outside the six counts for none; the sixth colour completes the set.
    board->putMaximumUpdate(6);
    board->putMaximumUpdate(-1);
    EXPECT_FALSE(player->getMakeAllTopItemsPerGame());
    board->putMaximumUpdate(5);
    EXPECT_TRUE(player->getMakeAllTopItemsPerGame());
}

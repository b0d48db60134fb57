/*
 * Checks the locked blocker piece on a real board that cSpecialBoardFixture builds from a text
 * grid, with a blocker prototype written first as a data file. The tests cover how the board wraps
 * a colour's piece in a cage, flare and leap, and how a key unlocks it into a free cDraggingItem.
 * They also cover how a special destroys it with a multiplied score, how a press finds the nearest
 * key, how a clone owns its own views, and how a blocker's help cloud passes to a piece it is
 * cloned around. Scores are read from the fixture's counting game and compared with the tuning
 * table's unblock score for a kind.
 */
#include "src/Game/Board/Items/cLockedItem.h"

#include "src/Effects/cMaskedFlareEffect.h"
#include "src/Effects/cResizeSinusTask.h"
#include "src/Game/Board/Items/cCagedItem.h"
#include "src/Game/Board/Items/cDraggingItem.h"
#include "src/Game/Board/Items/cHelpCloud.h"
#include "tests/src/Game/Board/boardWorld.h"

#include <gtest/gtest.h>

namespace
{

class LockedItemTest : public cSpecialBoardFixture
{
protected:
    // Widens the tuning table's unblock score for a kind to Long, so it compares directly with the
    // counting game's score.
    Long unblock(UInt kind) const { return Long(balance->getUnblockScore(kind)); }
};

// Written as blocker1.xml before each board is made; the first test reads UnlockDelay 0.5 back,
// and the Cage, Flare and ItemLeap children give each locked piece the views whose ownership the
// tests check.
const char* lockedPrototype = R"(<Blocker UnlockDelay="0.5" FrontDeepOffset="3">
  <Cage Picture="textures/board.atlas:cell" size="64,64"/>
  <Flare Picture="textures/board.atlas:cell" size="64,64"><Flare Picture="textures/board.atlas:cell"/></Flare>
  <ItemLeap Amplitude="0.2" Time="0.3"/>
</Blocker>)";

} // namespace

TEST_F(LockedItemTest, TheBoardBuildsTheCageAroundTheColoursOrdinaryPiece)
{
    // An L suffix makes a locked piece and k adds a key prize; the text() check proves the board
    // prints both back unchanged.
    make("0L 1 / 2Lk 3", {{"Game/Board/Items/Blockers/blocker1.xml", lockedPrototype}});
    auto* plain = at<cLockedItem>(0, 0);
    auto* keyed = at<cLockedItem>(0, 1);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(text(), "0L 1\n2Lk 3");
    EXPECT_TRUE(plain->isClosed());
    EXPECT_EQ(plain->getUnlockDelay(), 0.5f);
    // The cage lies FrontDeepOffset above the piece, whose depth carries its colour term.
    EXPECT_EQ(plain->getDeep(), 45);
    // 48 is the piece's depth of 45 plus FrontDeepOffset 3.
    EXPECT_EQ(plain->getCage()->getDeep(), 48);
    EXPECT_EQ(keyed->getCage()->getDeep(), 45 + 12 + 3);
    EXPECT_EQ(plain->getCage()->getParent(), plain);
    // The face is the colour's own piece's, not the blocker prototype's.
    EXPECT_EQ(plain->getFaceState().state.getPictures(),
              dynamic_cast<cItem*>(board->getItemProto(0, 0))->getFaceState().state.getPictures());
    // Each locked piece owns its extras.
    ASSERT_NE(plain->getFlare(), nullptr);
    // Distinct pointers show each locked piece built its own flare instead of sharing one.
    EXPECT_NE(plain->getFlare(), keyed->getFlare());
    EXPECT_EQ(plain->getFlare()->getParent(), plain);
    ASSERT_NE(plain->getLeapPrototype(), nullptr);
    EXPECT_NE(plain->getLeapPrototype(), keyed->getLeapPrototype());
    EXPECT_EQ(plain->getLeapPrototype()->getControl(), plain);
    // The cage follows the piece.
    plain->setPosition(Vector2(10, 20));
    EXPECT_EQ(plain->getCage()->getPosition().x, 10);
    EXPECT_EQ(plain->getCage()->getPosition().y, 20);
}

TEST_F(LockedItemTest, AKeyOpensTheLockOnceIntoAFreePieceWithTheSamePrize)
{
    make("1 0Lk 2 / 2 1 0", {{"Game/Board/Items/Blockers/blocker1.xml", lockedPrototype}});
    auto* locked = at<cLockedItem>(1, 0);
    ASSERT_NE(locked, nullptr);
    // A multiplier of 2 is set so that the score check below proves unlock ignores it.
    locked->setScoreMultiplier(2);
    // After tryUnlock the piece reports its key as claimed, and the board's nearby-locked lookup
    // at its position returns nullptr.
    locked->tryUnlock();
    EXPECT_TRUE(locked->isKeyClaimed());
    EXPECT_EQ(cBoard::getNeerLockedItem(locked->getPosition()), nullptr);
    // Unlocking puts a new free piece in the cell, records it as the freed item and leaves the
    // locked piece with no cell.
    locked->unlock();
    // The unlock scores the kind's unblock score without the multiplier.
    EXPECT_EQ(game->score, unblock(1));
    cItem* freed = at(1, 0);
    ASSERT_NE(freed, nullptr);
    EXPECT_NE(freed, locked);
    EXPECT_NE(dynamic_cast<cDraggingItem*>(freed), nullptr);
    EXPECT_EQ(cItem::getFreedItem(), freed);
    EXPECT_FALSE(locked->isClosed());
    EXPECT_EQ(locked->getCell(), nullptr);
    // A second key finds it open.
    locked->unlock();
    // The score is unchanged, so the second unlock added nothing.
    EXPECT_EQ(game->score, unblock(1));
    // Freeing the collector disposes of the detached locked piece, so the item set counts only the
    // six pieces of the 3-by-2 grid.
    cScavenger::freeAll();
    EXPECT_EQ(text(), "1 0k 2\n2 1 0");
    EXPECT_EQ(boardItems.size(), 6u);
}

TEST_F(LockedItemTest, ASpecialDestroysItWithTheMultipliedUnblockScore)
{
    make("0L 1 / 1 0L", {{"Game/Board/Items/Blockers/blocker1.xml", lockedPrototype}});
    struct sCase
    {
        UInt column, row;
        Int multiplier;
    };
    // With multiplier 0 the unblock score counts once, and with 2 it counts three times, since the
    // total is unblock(1) * (multiplier + 1).
    const sCase cases[] = {{0, 0, 0}, {1, 1, 2}};
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.multiplier);
        // The score is reset for each case, so one case's destruction does not leak into the next
        // case's total.
        game->score = 0;
        cItem* locked = at(c.column, c.row);
        locked->setScoreMultiplier(c.multiplier);
        locked->destroy();
        EXPECT_EQ(game->score, unblock(1) * (c.multiplier + 1));
        EXPECT_EQ(at(c.column, c.row), nullptr);
    }
}

TEST_F(LockedItemTest, APressSelectsNothingAndShowsTheNearestKey)
{
    // The locked piece at (1,0) has keys at (0,0), (2,0) and (1,1), each one cell away.
    make("2k 0L 1k 2 / 1 2k 0 2", {{"Game/Board/Items/Blockers/blocker1.xml", lockedPrototype}});
    auto* locked = at<cLockedItem>(1, 0);
    locked->clicked();
    EXPECT_FALSE(locked->isSelected());
    EXPECT_EQ(board->getSelectedItem(), nullptr);
    // Three keys one cell away: the piece met first keeps the place.
    EXPECT_EQ(locked->getNearestKeyItem(), at(0, 0));
    // Clearing a key's prize drops that piece from the search, so the next key met wins: (2,0)
    // comes before (1,1).
    at(0, 0)->setPrize(Prize_None);
    EXPECT_EQ(locked->getNearestKeyItem(), at(2, 0));
    at(2, 0)->setPrize(Prize_None);
    at(1, 1)->setPrize(Prize_None);
    // With no key prize left near it, the search returns nullptr.
    EXPECT_EQ(locked->getNearestKeyItem(), nullptr);
    // Locked pieces never join a line of their colour nor move.
    EXPECT_FALSE(locked->isMatchable());
    EXPECT_FALSE(locked->isInterchangeable());
}

TEST_F(LockedItemTest, AClonedLockOwnsItsViews)
{
    make("0L 1", {{"Game/Board/Items/Blockers/blocker1.xml", lockedPrototype}});
    auto* locked = at<cLockedItem>(0, 0);
    // The clone rewires the parent of its cage and flare, and the control of its leap, to itself.
    std::unique_ptr<cLockedItem> copy(locked->clone());
    EXPECT_NE(copy->getCage(), locked->getCage());
    EXPECT_EQ(copy->getCage()->getParent(), copy.get());
    EXPECT_NE(copy->getFlare(), locked->getFlare());
    EXPECT_EQ(copy->getFlare()->getParent(), copy.get());
    EXPECT_NE(copy->getLeapPrototype(), locked->getLeapPrototype());
    EXPECT_EQ(copy->getLeapPrototype()->getControl(), copy.get());
    // Destroying the copy first shows it released only its own views: the original's cage still
    // follows the original afterwards.
    copy.reset();
    // The original's views survive the copy's end.
    locked->setPosition(Vector2(5, 5));
    EXPECT_EQ(locked->getCage()->getPosition().x, 5);
}

TEST_F(LockedItemTest, ABlockersHelpCloudServesAWrappedPieceThatHasNone)
{
    // The board only prepares the world; both blockers below are built straight from XML, not by
    // the board.
    make("0 1");
    const String cloud = R"(<HelpCloud Picture="textures/board.atlas:cell" size="64,64" ShowDelay="0.7"/>)";
    cLockedItem lock(parent.get());
    lock.loadXML(node(R"(<Blocker><Cage Picture="textures/board.atlas:cell" size="64,64"/>)" + cloud + "</Blocker>"));
    cCagedItem liana(parent.get());
    liana.loadXML(node(R"(<Blocker life="1"><Front Picture="textures/board.atlas:cell" size="64,64"/>)"
                       R"(<Back Picture="textures/board.atlas:cell" size="64,64"/>)" +
                       cloud + "</Blocker>"));
    cDraggingItem bare(parent.get());
    cDraggingItem clouded(parent.get());
    // Builds the same cloud text with ShowDelay 0.2 by cutting it before that attribute, so the
    // two delays tell which cloud a wrapped piece carries.
    clouded.loadXML(node(R"(<Item>)" + cloud.substr(0, cloud.find("ShowDelay")) + R"(ShowDelay="0.2"/></Item>)"));
    // Both blocker kinds must hand a cloud on in the same way.
    for (const iBoardItem* blocker : std::initializer_list<const iBoardItem*>{&lock, &liana})
    {
        // A piece without a cloud gets its own copy of the blocker's, answering on the new piece.
        std::unique_ptr<iBoardItem> wrapped(blocker->cloneAround(bare));
        auto* item = dynamic_cast<cItem*>(wrapped.get());
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->getHelpCloud(), nullptr);
        EXPECT_NE(item->getHelpCloud(), dynamic_cast<const cItem*>(blocker)->getHelpCloud());
        EXPECT_EQ(item->getHelpCloud()->getParent(), item);
        // A delay of 0.7 shows the new cloud came from the blocker's.
        EXPECT_FLOAT_EQ(item->getHelpCloud()->getShowDelay(), 0.7f);
        // A piece with its own cloud keeps it.
        std::unique_ptr<iBoardItem> own(blocker->cloneAround(clouded));
        ASSERT_NE(dynamic_cast<cItem*>(own.get())->getHelpCloud(), nullptr);
        // A delay of 0.2 shows the piece kept its own cloud.
        EXPECT_FLOAT_EQ(dynamic_cast<cItem*>(own.get())->getHelpCloud()->getShowDelay(), 0.2f);
    }
}

/*
 * Checks the liana-bound piece on a special board. Each cut lowers its life, swaps its front and
 * back frames and scores the balance's unblock amount for its current kind. The last cut replaces
 * it with a free draggable piece that keeps its prize. Blockers are built from caged() XML, so
 * their life and depth offsets are known. Scores are compared through unblock(). The tests also
 * check that a press never selects the piece, that destroy() multiplies its score, and that a
 * clone owns its own views.
 */
#include "src/Game/Board/Items/cCagedItem.h"

#include "src/Effects/cResizeSinusTask.h"
#include "src/Game/Board/Items/cDraggingItem.h"
#include "tests/src/Game/Board/boardWorld.h"

#include <gtest/gtest.h>

namespace
{

class CagedItemTest : public cSpecialBoardFixture
{
protected:
    // Converted to Long so it can be compared with, subtracted from and multiplied against the
    // game score.
    Long unblock(UInt kind) const { return Long(balance->getUnblockScore(kind)); }
};

String caged(UInt life, const String& extra = String())
{
    // extra is spliced inside the opening Blocker tag, so it must be attributes; the offsets 3 and
    // -3 put the front view above the piece and the back view below it.
    return R"(<Blocker life=")" + std::to_string(life) + R"(" FrontDeepOffset="3" BackDeepOffset="-3")" + extra +
           R"(><Front Picture="textures/board.atlas:cell" size="64,64" anim_columns="2" frames_count="2"/>)"
           R"(<Back Picture="textures/board.atlas:cell" size="64,64" anim_columns="2" frames_count="2"/>)"
           R"(<ItemLeap Amplitude="0.2" Time="0.3"/></Blocker>)";
}

} // namespace

TEST_F(CagedItemTest, EachMatchCutsALianaAndTheLastFreesThePieceWithItsPrize)
{
    make("1 0 0Dk 1 / 2 1 2 0 / 0 2 1 2",
         {{"Game/Board/Items/Blockers/blocker2.xml", caged(1)}, {"Game/Board/Items/Blockers/blocker3.xml", caged(2)}});
    auto* bound = at<cCagedItem>(2, 0);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->getLife(), 2u);
    // Life 2 shows frame 1 of the two-frame animation; after one cut, life 1 shows frame 0.
    EXPECT_EQ(bound->getFront()->getAnimFrame(), 1u);
    // With the piece at depth 45, the offsets 3 and -3 from caged() give the front 48 and the back
    // 42.
    EXPECT_EQ(bound->getDeep(), 45);
    EXPECT_EQ(bound->getFront()->getDeep(), 48);
    EXPECT_EQ(bound->getBack()->getDeep(), 42);
    // The lianas are drawn inside the board's mask only.
    EXPECT_EQ(bound->getFront()->getRenderType() & 8u, 8u);
    EXPECT_EQ(bound->getBack()->getRenderType() & 8u, 8u);

    // Moving the 0 at (3, 1) up makes the row 0 0 0Dk: the first cut scores kind 3 and leaves it bound once.
    ASSERT_TRUE(at(3, 1)->interchange(*at(3, 0)));
    settle();
    // The matched 0s in columns 1 and 3 are cleared and left empty, the 1 swapped down stays in
    // row 1, and the bound piece keeps its cell.
    EXPECT_EQ(text(), TextGrid::normalize("1 . 0Ck . / 2 1 2 1 / 0 2 1 2"));
    EXPECT_EQ(at(2, 0), bound);
    EXPECT_EQ(bound->getLife(), 1u);
    EXPECT_EQ(bound->getBlock(), Block_Binded1);
    EXPECT_EQ(bound->getFront()->getAnimFrame(), 0u);
    EXPECT_EQ(bound->getBack()->getAnimFrame(), 0u);
    EXPECT_TRUE(bound->isValid());
    // Only a lower bound is checked here; the second cut is measured exactly as a difference from
    // afterFirst.
    EXPECT_GE(game->score, unblock(3));
    const Long afterFirst = game->score;

    // The second cut scores kind 2 and a free 0 with the key takes the cell.
    bound->match();
    EXPECT_EQ(game->score - afterFirst, unblock(2));
    cItem* freed = at(2, 0);
    ASSERT_NE(freed, nullptr);
    EXPECT_EQ(freed->getBlock(), Block_Free);
    EXPECT_EQ(freed->getPrize(), Prize_Key);
    EXPECT_NE(dynamic_cast<cDraggingItem*>(freed), nullptr);
}

TEST_F(CagedItemTest, APressSelectsNothingAndASpecialDestroysItWithTheMultipliedScore)
{
    make("1 0C 2 / 2 1 0D",
         {{"Game/Board/Items/Blockers/blocker2.xml", caged(1)}, {"Game/Board/Items/Blockers/blocker3.xml", caged(2)}});
    auto* bound = at<cCagedItem>(1, 0);
    // The piece is pressed directly, and must neither select itself nor become the board's
    // selection.
    bound->clicked();
    EXPECT_FALSE(bound->isSelected());
    EXPECT_FALSE(bound->isInterchangeable());
    EXPECT_EQ(board->getSelectedItem(), nullptr);
    struct sCase
    {
        UInt column, row, kind;
        Int multiplier;
    };
    // Worked second case: multiplier 2 makes the expected score unblock(3) * 3, while multiplier 0
    // leaves unblock(2) once.
    const sCase cases[] = {{1, 0, 2, 0}, {2, 1, 3, 2}};
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // Reset for each case so each destroy is measured alone.
        game->score = 0;
        at(c.column, c.row)->setScoreMultiplier(c.multiplier);
        at(c.column, c.row)->destroy();
        EXPECT_EQ(game->score, unblock(c.kind) * (c.multiplier + 1));
        // The cell is left empty for the board to fill.
        EXPECT_EQ(at(c.column, c.row), nullptr);
    }
}

TEST_F(CagedItemTest, ALifeOfZeroCountsAsOneAndClonesOwnTheirViews)
{
    // caged(0) loads a life of 0, which the piece reads as 1, so its front starts at frame 0.
    make("1 0C 2", {{"Game/Board/Items/Blockers/blocker2.xml", caged(0)}});
    auto* bound = at<cCagedItem>(1, 0);
    EXPECT_EQ(bound->getLife(), 1u);
    EXPECT_EQ(bound->getFront()->getAnimFrame(), 0u);
    std::unique_ptr<cCagedItem> copy(bound->clone());
    EXPECT_NE(copy->getFront(), bound->getFront());
    EXPECT_NE(copy->getBack(), bound->getBack());
    EXPECT_EQ(copy->getFront()->getParent(), copy.get());
    ASSERT_NE(copy->getLeapPrototype(), nullptr);
    EXPECT_EQ(copy->getLeapPrototype()->getControl(), copy.get());
    // Destroying the copy first checks that the original still works after its clone is gone.
    copy.reset();
    // The first cut frees it.
    bound->match();
    EXPECT_EQ(at(1, 0)->getBlock(), Block_Free);
    EXPECT_NE(at(1, 0), bound);
}

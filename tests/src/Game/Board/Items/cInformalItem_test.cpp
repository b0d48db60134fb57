#include "src/Game/Board/Items/cInformalItem.h"

#include "tests/src/Game/Board/boardWorld.h"

#include <gtest/gtest.h>

namespace
{

class InformalItemTest : public cSpecialBoardFixture
{
};

const char* informal = R"(<Blocker ItemColor="1" ItemLevel="0" Picture="textures/board.atlas:cell" size="64,64"
    diameter="64"><Horizontal Picture="textures/board.atlas:cell" anim_columns="24" frames_count="24"/></Blocker>)";

} // namespace

TEST_F(InformalItemTest, ItNeverJoinsALineOfItsColourAndAPressSelectsNothing)
{
    make("1 1 1I 2 / 2 3 4 5", {{"Game/Board/Items/Blockers/blocker4.xml", informal}});
    auto* blocker = at<cInformalItem>(2, 0);
    ASSERT_NE(blocker, nullptr);
    EXPECT_EQ(blocker->getColor(), 1);
    EXPECT_FALSE(blocker->isMatchable());
    blocker->clicked();
    EXPECT_FALSE(blocker->isSelected());
    EXPECT_EQ(board->getSelectedItem(), nullptr);
    // Frames 0, 8 and 16 of the roll face front; no other does.
    blocker->makeHorizontal();
    for (UInt frame : {0u, 1u, 7u, 8u, 16u, 17u})
    {
        blocker->setAnimFrame(frame);
        EXPECT_EQ(blocker->isFront(), frame % 8 == 0) << frame;
    }
}

TEST_F(InformalItemTest, ASpecialDestroysItForTheUnblockScoreOnceWhateverTheMultiplier)
{
    make("1I 2 / 3 1Ik", {{"Game/Board/Items/Blockers/blocker4.xml", informal}});
    for (Int multiplier : {0, 3})
    {
        SCOPED_TRACE(multiplier);
        game->score = 0;
        cItem* blocker = multiplier == 0 ? at(0, 0) : at(1, 1);
        blocker->setScoreMultiplier(multiplier);
        blocker->destroy();
        EXPECT_EQ(game->score, Long(balance->getUnblockScore(4)));
    }
    cScavenger::freeAll();
    EXPECT_EQ(text(), ". 2\n3 .");
}

TEST_F(InformalItemTest, ItLandsWithoutOvershoot)
{
    make("1I / . / . / 2", {{"Game/Board/Items/Blockers/blocker4.xml", informal}});
    auto* blocker = at<cInformalItem>(0, 0);
    Bool overshoot = false;
    for (Int i = 0; i < 60 && !(blocker->isIdle() && blocker->getCell() == board->getCell(0, 2)); ++i)
    {
        frames(1, 0.02f);
        overshoot = overshoot || blocker->isInertionMoving();
    }
    EXPECT_EQ(text(), ".\n.\n1I\n2");
    EXPECT_FALSE(overshoot);
    EXPECT_FALSE(blocker->isInertionMoving());
}

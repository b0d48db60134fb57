/*
 * Tests for the informal blocker piece on boards built from text layouts, with its XML supplied
 * under the blocker4 path. The blocker keeps its colour but never matches or takes a selection. A
 * special's destroy pays the unblock score once, whatever its multiplier. It falls to rest without
 * the overshoot plain pieces make, and it returns from a roll to its face's single full frame.
 */
#include "src/Game/Board/Items/cInformalItem.h"

#include "tests/src/Game/Board/boardWorld.h"

#include <gtest/gtest.h>

namespace
{

class InformalItemTest : public cSpecialBoardFixture
{
};

// Colour 1 with a horizontal roll of 24 frames in one row, and no Face or Vertical element, unlike
// the stone below.
const char* informal = R"(<Blocker ItemColor="1" ItemLevel="0" Picture="textures/board.atlas:cell" size="64,64"
    diameter="64"><Horizontal Picture="textures/board.atlas:cell" anim_columns="24" frames_count="24"/></Blocker>)";

// The stone as the game draws it: a face of one frame, and roll sheets of 24 frames.
const char* stone = R"(<Blocker ItemColor="6" ItemLevel="0" Picture="textures/blockers/stone_face.png" size="64,64"
    diameter="64"><Face Picture="textures/blockers/stone_face.png" size="64,64"/>
    <Horizontal Picture="textures/blockers/stone_roll_h.png" anim_columns="24" frames_count="24" size="64,64"/>
    <Vertical Picture="textures/blockers/stone_roll_v.png" anim_rows="24" frames_count="24" size="64,64"/></Blocker>)";

} // namespace

TEST_F(InformalItemTest, ItNeverJoinsALineOfItsColourAndAPressSelectsNothing)
{
    // Rows are split by '/'; the blocker sits at column 2 of the top row, so the 1 1 before it
    // would make a line of three if it matched.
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
        // With 24 frames, every eighth frame faces front: 0, 8 and 16 are three front frames per
        // turn.
        EXPECT_EQ(blocker->isFront(), frame % 8 == 0) << frame;
    }
}

TEST_F(InformalItemTest, ASpecialDestroysItForTheUnblockScoreOnceWhateverTheMultiplier)
{
    make("1I 2 / 3 1Ik", {{"Game/Board/Items/Blockers/blocker4.xml", informal}});
    for (Int multiplier : {0, 3})
    {
        SCOPED_TRACE(multiplier);
        // The score is reset on each pass, so the check sees only this one destroy.
        game->score = 0;
        cItem* blocker = multiplier == 0 ? at(0, 0) : at(1, 1);
        blocker->setScoreMultiplier(multiplier);
        blocker->destroy();
        EXPECT_EQ(game->score, Long(balance->getUnblockScore(4)));
    }
    cScavenger::freeAll();
    // No frame is stepped, so nothing falls into the two emptied cells and both read '.'.
    EXPECT_EQ(text(), ". 2\n3 .");
}

TEST_F(InformalItemTest, ItLandsWithoutOvershoot)
{
    make("1I / . / . / 2", {{"Game/Board/Items/Blockers/blocker4.xml", informal}});
    auto* blocker = at<cInformalItem>(0, 0);
    Bool overshoot = false;
    // Stops after 60 frames of 0.02 s (1.2 s), or earlier once the blocker is idle at row 2, just
    // above the colour 2 piece.
    for (Int i = 0; i < 60 && !(blocker->isIdle() && blocker->getCell() == board->getCell(0, 2)); ++i)
    {
        frames(1, 0.02f);
        overshoot = overshoot || blocker->isInertionMoving();
    }
    EXPECT_EQ(text(), ".\n.\n1I\n2");
    EXPECT_FALSE(overshoot);
    EXPECT_FALSE(blocker->isInertionMoving());
}

TEST_F(InformalItemTest, BackAtRestFromARollItShowsItsWholeFace)
{
    make("1I / 2", {{"Game/Board/Items/Blockers/blocker4.xml", stone}});
    auto* blocker = at<cInformalItem>(0, 0);
    ASSERT_NE(blocker, nullptr);
    const cTexture* face = blocker->getFaceState().state.getCurrentTexture();
    ASSERT_NE(face, nullptr);
    // A third of a turn down the column: the roll sheet's frame 8 shows.
    blocker->makeVertical();
    // With diameter 64 a turn is 64π long, so a third of it is 64π/3: 8 of the 24 frames, giving a
    // sheet frame 1/24 high.
    blocker->setAnimPos(blocker->getAnimPos() + 64 * 3.1415927f / 3);
    ASSERT_NE(blocker->getCurrentTexture(), face);
    EXPECT_NEAR(blocker->getSprite().uv.bottom - blocker->getSprite().uv.top, 1.0f / 24, 1e-4f);
    // At rest it turns its face: the face's one frame, not a row's strip of it.
    blocker->closeEyes();
    ASSERT_EQ(blocker->getCurrentTexture(), face);
    const auto& uv = blocker->getSprite().uv;
    // The face texture has one frame, so its uv covers the whole 0 to 1 square.
    EXPECT_FLOAT_EQ(uv.left, 0);
    EXPECT_FLOAT_EQ(uv.top, 0);
    EXPECT_FLOAT_EQ(uv.right, 1);
    EXPECT_FLOAT_EQ(uv.bottom, 1);
}

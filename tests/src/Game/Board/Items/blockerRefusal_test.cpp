// A swap onto a piece that never moves (bound by lianas, locked, a stone), asked for by a press on it beside the
// selected piece or by a drag onto it, is refused where the player sees it: the piece asked to move nudges towards
// the blocker and back, with the refusal's one cue, and nothing trades places or uses a move.
#include "src/Game/Board/Items/cDraggingItem.h"
#include "tests/src/Game/Board/boardWorld.h"

#include <gtest/gtest.h>

namespace
{

class BlockerRefusalTest : public cBoardItemsFixture
{
};

} // namespace

TEST_F(BlockerRefusalTest, ASwapOntoAPieceThatNeverMovesNudgesThePieceAndTradesNothing)
{
    enum eGesture
    {
        PressBeside, // the piece at (column, 1) selected by a press, then a press on the blocker at (1, 1)
        Drag,        // the piece at (column, 1) dragged onto the blocker at (1, 1)
    };
    struct sCase
    {
        const char* name;
        const char* blocker;
        eGesture gesture;
        UInt column;
        const char* cue; // the refusal's cue, asked for once
        Bool refused;    // false: the selection lies elsewhere and the press leaves it alone
    };
    const sCase cases[] = {
        {"a press on lianas beside the selection", "3C", PressBeside, 0, "ItemCantMove", true},
        {"a press on two lianas beside the selection", "3D", PressBeside, 0, "ItemCantMove", true},
        {"a press on a lock beside the selection", "3L", PressBeside, 0, "ItemCantMove", true},
        {"a press on a stone beside the selection", "6I", PressBeside, 0, "BreakInformal", true},
        {"a drag onto lianas", "3C", Drag, 0, "ItemCantMove", true},
        {"a drag onto a lock", "3L", Drag, 0, "ItemCantMove", true},
        {"a drag onto a stone", "6I", Drag, 0, "ItemCantMove", true},
        {"a press on lianas two cells from the selection", "3C", PressBeside, 3, "ItemCantMove", false},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const String grid = String("0 1 2 3 / 1 ") + c.blocker + " 0 2 / 2 0 1 0";
        lay(grid);
        auto* piece = at<cDraggingItem>(c.column, 1);
        cItem* blocker = at(1, 1);
        ASSERT_NE(piece, nullptr);
        ASSERT_NE(blocker, nullptr);
        const Vector2 home = piece->getPosition();
        const Vector2 target = blocker->getPosition();
        cursor(home.x, home.y);
        piece->clicked();
        if (c.gesture == PressBeside)
        {
            piece->unclicked();
            ASSERT_EQ(board->getSelectedItem(), piece);
            world.trace().clear(Engine::traceChannel::sound);
            cursor(target.x, target.y);
            blocker->clicked();
            blocker->unclicked();
        }
        else
        {
            world.trace().clear(Engine::traceChannel::sound);
            cursor(target.x, target.y);
            frames(1, 0.01f);
        }
        EXPECT_FALSE(blocker->isSelected());
        EXPECT_EQ(board->getSelectedItem(), c.refused ? nullptr : piece);
        EXPECT_EQ(piece->isSelected(), !c.refused);
        EXPECT_EQ(piece->isShaking(), c.refused);
        // Halfway through the nudge the piece stands a tenth of the way towards the blocker; then it is home.
        frames(7, 0.01f);
        const Float reach = c.refused ? 0.1f : 0.0f;
        EXPECT_NEAR(piece->getPosition().x - home.x, reach * (target.x - home.x), 0.02f * std::abs(target.x - home.x));
        EXPECT_FLOAT_EQ(piece->getPosition().y, home.y);
        frames(20, 0.01f);
        EXPECT_FALSE(piece->isShaking());
        EXPECT_EQ(piece->getPosition(), home);
        EXPECT_EQ(cueCount(c.cue), 1);
        EXPECT_EQ(cueCount("ElementMove"), 0);
        settle();
        EXPECT_EQ(game->steps, 0);
        EXPECT_EQ(text(), TextGrid::normalize(grid)) << "nothing traded";
        board->deselect();
    }
}

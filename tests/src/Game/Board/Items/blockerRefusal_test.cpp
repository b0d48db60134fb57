// A swap onto a piece that never moves (bound by lianas, locked, a stone), asked for by a press on it beside the
// selected piece or by a drag onto it, is refused where the player sees it: the piece asked to move nudges towards
// the blocker and back, with the refusal's one cue, and nothing trades places or uses a move. The piece is let go, as
// every swap the board does not make lets it go: one that makes no line trades and comes back with both pieces let
// go, and a drag is let go as it is decided.
#include "src/Game/Board/Items/cDraggingItem.h"
#include "tests/src/Game/Board/boardWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

class BlockerRefusalTest : public cBoardItemsFixture
{
};

} // namespace

TEST_F(BlockerRefusalTest, ASwapOntoAPieceThatNeverMovesNudgesThePieceAndLetsItGoAsEveryUnmadeSwapDoes)
{
    enum eGesture
    {
        PressBeside, // the piece at (column, 1) selected by a press, then a press on the piece at (1, 1)
        Drag,        // the piece at (column, 1) dragged onto the piece at (1, 1)
    };
    enum eAnswer
    {
        Nudge,     // the swap refused: the piece nudges towards (1, 1) and back
        TradeBack, // the swap made no line: the two trade places and come back
        None,      // no swap was asked for: the selection lies elsewhere and the press leaves it alone
    };
    struct sCase
    {
        const char* name;
        const char* target; // the piece at (1, 1)
        eGesture gesture;
        UInt column;
        const char* cue; // the refusal's cue, asked for once
        eAnswer answer;
    };
    const sCase cases[] = {
        {"a press on lianas beside the selection", "3C", PressBeside, 0, "ItemCantMove", Nudge},
        {"a press on two lianas beside the selection", "3D", PressBeside, 0, "ItemCantMove", Nudge},
        {"a press on a lock beside the selection", "3L", PressBeside, 0, "ItemCantMove", Nudge},
        {"a press on a stone beside the selection", "6I", PressBeside, 0, "BreakInformal", Nudge},
        {"a drag onto lianas", "3C", Drag, 0, "ItemCantMove", Nudge},
        {"a drag onto a lock", "3L", Drag, 0, "ItemCantMove", Nudge},
        {"a drag onto a stone", "6I", Drag, 0, "ItemCantMove", Nudge},
        {"a press on lianas two cells from the selection", "3C", PressBeside, 3, "ItemCantMove", None},
        // The other swaps the board does not make, for the selection they leave.
        {"a press beside the selection on a piece with which no line forms", "3", PressBeside, 0, nullptr, TradeBack},
        {"a drag onto a piece with which no line forms", "3", Drag, 0, nullptr, TradeBack},
    };
    // The trade's cue comes in variants.
    const auto tradeCues = [&] {
        const std::vector<String> cues = world.trace().lines(Engine::traceChannel::sound);
        return std::count_if(cues.begin(), cues.end(),
                             [](const String& cue) { return cue.rfind("ElementMove", 0) == 0; });
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const String grid = String("0 1 2 3 / 1 ") + c.target + " 0 2 / 2 0 1 0";
        lay(grid);
        auto* piece = at<cDraggingItem>(c.column, 1);
        cItem* target = at(1, 1);
        ASSERT_NE(piece, nullptr);
        ASSERT_NE(target, nullptr);
        const Vector2 home = piece->getPosition();
        const Vector2 towards = target->getPosition();
        cursor(home.x, home.y);
        piece->clicked();
        if (c.gesture == PressBeside)
        {
            piece->unclicked();
            ASSERT_EQ(board->getSelectedItem(), piece);
            world.trace().clear(Engine::traceChannel::sound);
            cursor(towards.x, towards.y);
            target->clicked();
            target->unclicked();
        }
        else
        {
            world.trace().clear(Engine::traceChannel::sound);
            cursor(towards.x, towards.y);
            frames(1, 0.01f);
        }
        // The piece asked to move is let go whenever a swap was asked for.
        EXPECT_FALSE(target->isSelected());
        EXPECT_EQ(board->getSelectedItem(), c.answer == None ? piece : nullptr) << "the board's selection";
        EXPECT_EQ(piece->isSelected(), c.answer == None);
        EXPECT_EQ(piece->isShaking(), c.answer == Nudge);
        EXPECT_EQ(piece->isInterchanging(), c.answer == TradeBack);
        if (c.answer != TradeBack)
        {
            // Halfway through the nudge the piece stands a tenth of the way towards the blocker; then it is home.
            frames(7, 0.01f);
            const Float reach = c.answer == Nudge ? 0.1f : 0.0f;
            EXPECT_NEAR(piece->getPosition().x - home.x, reach * (towards.x - home.x),
                        0.02f * std::abs(towards.x - home.x));
            EXPECT_FLOAT_EQ(piece->getPosition().y, home.y);
            frames(20, 0.01f);
            EXPECT_FALSE(piece->isShaking());
            EXPECT_EQ(piece->getPosition(), home);
            EXPECT_EQ(cueCount(c.cue), 1);
            EXPECT_EQ(tradeCues(), 0);
        }
        settle();
        if (c.answer == TradeBack)
        {
            EXPECT_GE(tradeCues(), 1);
        }
        EXPECT_EQ(piece->getPosition(), home);
        EXPECT_EQ(board->getSelectedItem(), c.answer == None ? piece : nullptr);
        EXPECT_EQ(game->steps, 0);
        EXPECT_EQ(text(), TextGrid::normalize(grid)) << "nothing traded";
        board->deselect();
    }
}

#include "src/Game/Board/Items/Prizes/makePrize.h"
#include "src/Game/Board/Items/cItem.h"
#include "tests/src/Game/Board/boardWorld.h"

#include <gtest/gtest.h>

#include <array>

namespace
{

class BlockerCuesTest : public cBoardItemsFixture
{
protected:
    void SetUp() override
    {
        cBoardItemsFixture::SetUp();
        // The key pieces carry their flying prize.
        cBoard::prizeFactory = &makePrize;
    }
};

} // namespace

TEST_F(BlockerCuesTest, EachBlockerSoundsOncePerHitOrPress)
{
    // The shipped blockers: "L" locked, "C" bound by one liana, "D" by two, "I" the informal stone.
    enum eMove
    {
        Swap,    // the piece at (column, row) onto the one at (toColumn, toRow)
        Press,   // a press and release on the piece at (column, row)
        Destroy, // the piece at (column, row) destroyed, as a special's hit would
    };
    const std::array<const char*, 6> names = {"LianaDamage",   "LianaDestroy",  "CageUnlock",
                                              "BreakInformal", "BobmExplosion", "ItemCantMove"};
    struct sCase
    {
        const char* name;
        const char* grid;
        eMove move;
        UInt column, row, toColumn, toRow;
        std::array<Long, 6> counts; // in the order of the names
        Bool effects = true;
    };
    const sCase cases[] = {
        {"a match cuts one of two lianas", "1 0 0D 1 / 2 1 2 0 / 0 2 1 2", Swap, 3, 1, 3, 0, {1, 0, 0, 0, 0, 0}},
        {"a match cuts the last liana", "1 0 0C 1 / 2 1 2 0 / 0 2 1 2", Swap, 3, 1, 3, 0, {0, 1, 0, 0, 0, 0}},
        {"a matched key opens the lock", "0k 1 0 3 / 1 0 2 1 / 2 1L 2 3", Swap, 1, 1, 1, 0, {0, 0, 1, 0, 0, 0}, false},
        {"a bomb breaks each stone around it",
         "0 4I 2 1 / 4I 4^2 4I 3 / 2 3 0 1",
         Destroy,
         1,
         1,
         0,
         0,
         {0, 0, 0, 3, 1, 0}},
        {"a press on a lock", "0 1L 2 3 / 1 2 0 3 / 2 0 1 0", Press, 1, 0, 0, 0, {0, 0, 0, 0, 0, 1}},
        {"a press on lianas", "0 1D 2 3 / 1 2 0 3 / 2 0 1 0", Press, 1, 0, 0, 0, {0, 0, 0, 0, 0, 1}},
        {"a press on a stone", "0 1I 2 3 / 1 2 0 3 / 2 0 1 0", Press, 1, 0, 0, 0, {0, 0, 0, 1, 0, 0}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        lay(c.grid);
        // Without effects the key opens its lock as it goes, without a flight.
        effects->setEnabled(c.effects);
        cItem* piece = at(c.column, c.row);
        ASSERT_NE(piece, nullptr);
        switch (c.move)
        {
        case Swap:
            ASSERT_TRUE(piece->interchange(*at(c.toColumn, c.toRow)));
            break;
        case Press:
            piece->clicked();
            piece->unclicked();
            break;
        case Destroy:
            piece->destroy();
            break;
        }
        settle();
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(cueCount(names[i]), c.counts[i]) << names[i];
    }
}

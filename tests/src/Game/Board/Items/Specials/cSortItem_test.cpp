#include "src/Game/Board/Items/Specials/cSortItem.h"

#include "tests/src/Game/Board/boardWorld.h"

#include <gtest/gtest.h>

namespace
{

using TextGrid::normalize;

class SortItemTest : public cBoardItemsFixture
{
};

// The grid of the sorts below: no run of three anywhere, the sort item in the bottom row.
const char* const bottomGrid = "4 0 3 1 0 / 0 3 1 4 1 / 1 4 0 3 2 / 3 2^2 4 0 1";

} // namespace

TEST_F(SortItemTest, LinesAreSortedByColourIntoTheCellsTheirItemsLeft)
{
    // Destroyed on the axis a match would have recorded; the board's own match pass stays off, so what the sort
    // lines up is seen as it lies once the sort item's column has closed up.
    struct sCase
    {
        const char* name;
        const char* grid;
        UInt column, row, upgrade;
        Int direction;
        const char* after;
    };
    const sCase cases[] = {
        {"its own row", bottomGrid, 1, 3, 0, 1, "4 . 3 1 0 / 0 0 1 4 1 / 1 3 0 3 2 / 0 4 1 3 4"},
        {"upgrade 1: the row above as well", bottomGrid, 1, 3, 1, 1, "4 . 3 1 0 / 0 0 1 4 1 / 0 3 1 1 2 / 3 0 3 4 4"},
        {"upgrade 2 on the bottom row: the two rows above", bottomGrid, 1, 3, 2, 3,
         "4 . 3 1 0 / 0 0 0 1 1 / 1 0 2 3 3 / 3 1 4 4 4"},
        {"upgrade 1 on the top row: the row below", "4 2^2 3 1 0 / 0 3 1 4 1 / 1 4 0 3 2 / 3 0 4 0 1", 1, 0, 1, 1,
         "0 . 0 1 1 / 1 3 3 4 4 / 1 4 0 3 2 / 3 0 4 0 1"},
        {"its own column, top to bottom", "1 4 3 1 0 / 0 3 1 4 1 / 1 0 2 3 2 / 3 2^2 4 0 1", 1, 3, 0, 2,
         "1 . 3 1 0 / 0 0 1 4 1 / 1 3 2 3 2 / 3 4 4 0 1"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        lay(c.grid);
        auto* sort = at<cSortItem>(c.column, c.row);
        ASSERT_NE(sort, nullptr);
        sort->setUpgrade(c.upgrade);
        sort->setDirection(c.direction);
        sort->destroy();
        settle(false);
        EXPECT_EQ(text(), normalize(c.after));
        EXPECT_EQ(cueCount("BonusGreenMix"), 1);
        EXPECT_EQ(game->steps, 0);
    }
}

TEST_F(SortItemTest, AColumnMatchSortsTheColumnSideAndEqualColoursKeepTheirCollectionOrder)
{
    // The sort item ends a run down its column; with upgrade 1 the column to its left joins the sort. Its partners
    // go first (the run ripples down to it), so the item on top of its column is falling when it sorts and stays
    // out. The two items of colour 0 (one marked) keep the order they were collected in: the start cell first,
    // then upward.
    lay("4 0a 3 1 0 / 0 3 2 4 1 / 1 4 2 0 3 / 3 0 2^2u1 1 4");
    ASSERT_NE(at<cSortItem>(2, 3), nullptr);
    cItem* top = at(2, 0);
    settle();
    // Sorted along the column axis: the row through the sort item is untouched.
    EXPECT_EQ(text(), normalize("4 0 . 1 0 / 0 0a . 4 1 / 1 3 . 0 3 / 3 4 3 1 4"));
    EXPECT_EQ(at(2, 3), top);
    EXPECT_EQ(cueCount("BonusGreenMix"), 1);
}

TEST_F(SortItemTest, TheAxisComesFromTheMatchColumnFirstOrAtRandom)
{
    lay("0 2 1 / 2 2^2 2 / 1 2 0");
    auto* sort = at<cSortItem>(1, 1);
    ASSERT_NE(sort, nullptr);
    // Matched partners on both axes: the column wins, and a chosen axis stays.
    for (auto [c, r] : {std::pair{1u, 0u}, std::pair{0u, 1u}, std::pair{2u, 1u}, std::pair{1u, 2u}})
        at(c, r)->setMatched(true);
    sort->match();
    EXPECT_EQ(sort->getDirection(), 0);
    at(1, 0)->setMatched(false);
    at(1, 2)->setMatched(false);
    sort->match();
    EXPECT_EQ(sort->getDirection(), 0);

    // No axis: a quarter of the generator's range for each direction.
    for (Int wanted = 0; wanted < 4; ++wanted)
    {
        Bool seen = false;
        for (UInt seed = 1; seed < 2000000 && !seen; seed += 9973)
        {
            Engine::srand(seed);
            const Int r = Engine::rand();
            if (Int(Float(r) / 32768.0f * 4.0f) != wanted)
                continue;
            lay("0 1 3 / 4 2^2 3 / 1 0 4");
            Engine::srand(seed);
            auto* fresh = at<cSortItem>(1, 1);
            fresh->destroy();
            EXPECT_EQ(fresh->getDirection(), wanted);
            EXPECT_TRUE(fresh->isSorted());
            seen = true;
        }
        EXPECT_TRUE(seen) << wanted;
    }
}

TEST_F(SortItemTest, NothingUsableToSortPlaysNothingAndASecondDestroyDoesNotSortAgain)
{
    lay("0 1 / 2^2 3");
    auto* sort = at<cSortItem>(0, 1);
    at(1, 1)->setBusy(true);
    sort->setDirection(1);
    sort->sortItems();
    EXPECT_TRUE(sort->isSorted());
    EXPECT_EQ(cueCount("BonusGreenMix"), 0);
    EXPECT_EQ(at(1, 1)->getColor(), 3);
    at(1, 1)->setBusy(false);
    sort->destroy();
    EXPECT_EQ(cueCount("BonusGreenMix"), 0);
    EXPECT_EQ(at(0, 1), nullptr);
}

/*
 * Checks a cell's fall lookup and its release on small text-grid tables. A fall cell is the
 * neighbour in the asked direction, but only when that neighbour exists, is not blocked and holds
 * no item. Release unlinks an item only when the item points back to the releasing cell.
 */
#include "src/Game/Board/cBasicCell.h"

#include "tests/src/Game/Board/boardLogicFixture.h"

#include <gtest/gtest.h>

namespace
{

using TextGrid::itemAt;
using TextGrid::makeTable;

class BasicCellTest : public cBoardLogicFixture
{
};

} // namespace

TEST_F(BasicCellTest, TheFallCellIsAnEmptyOpenNeighbour)
{
    // Rows split at '/': row 0 has items in columns 0 and 2, row 1 has the '#' in column 1 and an
    // item in column 2, and row 2 is empty.
    auto table = makeTable("0 . 1 / . # 2 / . . .");
    struct sCase
    {
        const char* name;
        UInt column;
        UInt row;
        eCellDirection direction;
        Bool found;
    };
    const sCase cases[] = {
        {"empty below", 0, 0, Direction_NextRow, true},    {"taken on the right", 1, 0, Direction_NextColumn, false},
        {"blocked below", 1, 0, Direction_NextRow, false}, {"edge on the left", 0, 1, Direction_PreviousColumn, false},
        {"edge below", 2, 2, Direction_NextRow, false},    {"empty above", 0, 2, Direction_PreviousRow, true},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const cBasicCell* cell = table->getCell(c.column, c.row);
        EXPECT_EQ(cell->getFallCell(c.direction), c.found ? cell->getNeighborCell(c.direction) : nullptr);
    }
    // Called without a direction, the lookup follows the table's fall direction, which starts as
    // next row here. So 0,0 falls into the empty 0,1, and after the change 0,2 falls upward into
    // that same cell.
    EXPECT_EQ(table->getCell(0, 0)->getFallCell(), table->getCell(0, 1));
    table->setFallDirection(Direction_PreviousRow);
    EXPECT_EQ(table->getCell(0, 2)->getFallCell(), table->getCell(0, 1));

    cBasicCell loose(nullptr);
    EXPECT_EQ(loose.getFallCell(), nullptr) << "no table";
    EXPECT_EQ(loose.getNeighborCell(Direction_NextRow), nullptr);
}

TEST_F(BasicCellTest, ReleaseUnlinksOnlyAnItemThatPointsBack)
{
    auto table = makeTable("0 1");
    cBasicItem* first = itemAt(*table, 0, 0);
    cBasicItem* second = itemAt(*table, 1, 0);

    // The spare cell points at first, but first still points to 0,0, so release must leave first
    // where it is.
    auto* spare = new cBasicCell(table.get());
    spare->setItem(first);
    spare->release();
    EXPECT_EQ(first->getCell(), table->getCell(0, 0)) << "the item lies elsewhere";

    spare = new cBasicCell(table.get());
    spare->setItem(second);
    second->setCell(spare);
    // Emptying 1,0 leaves the spare as second's only holder. After release, second has no cell,
    // and the test deletes it.
    table->getCell(1, 0)->setItem(nullptr);
    spare->release();
    EXPECT_EQ(second->getCell(), nullptr);
    delete second;
}

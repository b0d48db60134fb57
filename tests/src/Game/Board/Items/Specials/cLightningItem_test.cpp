#include "src/Game/Board/Items/Specials/cLightningItem.h"

#include "tests/src/Game/Board/boardLogicFixture.h"

#include <gtest/gtest.h>

namespace
{

using TextGrid::itemAt;
using TextGrid::makeTable;
using TextGrid::normalize;
using TextGrid::toText;

class LightningItemTest : public cBoardLogicFixture
{
};

} // namespace

TEST_F(LightningItemTest, BoltsStrikeTheLineBothWaysAndSpareTheirOwnCell)
{
    const char* board = "1 2 3 1 / 2 3 1 2 / 3 1 2 3 / 1 2 3 1";
    struct sCase
    {
        const char* name;
        eCellDirection direction;
        const char* after;
    };
    const sCase cases[] = {
        {"down: the column", Direction_NextRow, "1 . 3 1 / 2 3 1 2 / 3 . 2 3 / 1 . 3 1"},
        {"up: the same column", Direction_PreviousRow, "1 . 3 1 / 2 3 1 2 / 3 . 2 3 / 1 . 3 1"},
        {"left: the row", Direction_PreviousColumn, "1 2 3 1 / . 3 . . / 3 1 2 3 / 1 2 3 1"},
        {"right: the same row", Direction_NextColumn, "1 2 3 1 / . 3 . . / 3 1 2 3 / 1 2 3 1"},
        {"no direction: nothing", Direction_None, "1 2 3 1 / 2 3 1 2 / 3 1 2 3 / 1 2 3 1"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto table = makeTable(board);
        cLightningItem::lightningBolt(table->getCell(1, 1), c.direction);
        EXPECT_EQ(toText(*table), normalize(c.after));
    }

    auto table = makeTable(board);
    itemAt(*table, 1, 3)->setMatched(true);
    itemAt(*table, 1, 1)->setMatched(true);
    cLightningItem::silentLightningBolt(table->getCell(1, 1));
    EXPECT_EQ(toText(*table), normalize("1 . 3 1 / . 3 . . / 3 . 2 3 / 1 2 3 1"));

    cLightningItem::silentLightningBolt(nullptr);
}

#include "src/Game/Board/Items/Specials/cBombItem.h"

#include "engine/xml/cXML.h"
#include "src/Game/Board/cBoardPattern.h"
#include "tests/src/Game/Board/boardLogicFixture.h"

#include <gtest/gtest.h>

namespace
{

using TextGrid::itemAt;
using TextGrid::makeTable;
using TextGrid::normalize;
using TextGrid::toText;

class BombItemTest : public cBoardLogicFixture
{
};

} // namespace

TEST_F(BombItemTest, TheSilentExplosionDestroysTheValidItemsOfItsPattern)
{
    startMatcher();
    const cBoardPattern& square = matcher->getMatchBombPattern();
    struct sCase
    {
        const char* name;
        const char* before;
        UInt column;
        UInt row;
        const char* after;
    };
    const sCase cases[] = {
        {"the square around the centre", "1 2 3 1 / 2 3 1 2 / 3 1 2 3 / 1 2 3 1", 1, 1,
         ". . . 1 / . . . 2 / . . . 3 / 1 2 3 1"},
        {"clipped at the corner", "1 2 3 / 2 3 1 / 3 1 2", 0, 0, ". . 3 / . . 1 / 3 1 2"},
        {"blockers and prizes go too", "1L 2I 3 / 2* 3k 1 / 3 1 2", 0, 0, ". . 3 / . . 1 / 3 1 2"},
        {"empty cells are passed over", ". 2 . / 2 . 1 / 3 1 2", 0, 0, ". . . / . . 1 / 3 1 2"},
        {"a bomb in the square explodes in turn with its own pattern", "1 2 3 1 / 2 4^2 1 2 / 3 1 2 3 / 1 2 3 1", 0, 0,
         ". . . 1 / . . . 2 / . . . 3 / 1 2 3 1"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto table = makeTable(c.before);
        cBombItem::silentBombExplosion(square, table->getCell(c.column, c.row));
        EXPECT_EQ(toText(*table), normalize(c.after));
    }

    // Matched and matching items stay.
    auto table = makeTable("1 2 / 3 4");
    itemAt(*table, 1, 0)->setMatched(true);
    itemAt(*table, 0, 1)->setMatching(true);
    cBombItem::silentBombExplosion(square, table->getCell(0, 0));
    EXPECT_EQ(toText(*table), normalize(". 2 / 3 ."));
    itemAt(*table, 0, 1)->setMatching(false);

    cBombItem::silentBombExplosion(square, nullptr);
}

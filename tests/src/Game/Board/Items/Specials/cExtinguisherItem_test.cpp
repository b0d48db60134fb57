#include "src/Game/Board/Items/Specials/cExtinguisherItem.h"

#include "tests/src/Game/Board/boardLogicFixture.h"

#include <gtest/gtest.h>

namespace
{

using TextGrid::itemAt;
using TextGrid::makeTable;
using TextGrid::normalize;
using TextGrid::toText;

class ExtinguisherItemTest : public cBoardLogicFixture
{
};

} // namespace

TEST_F(ExtinguisherItemTest, PlainColourFourItemsOfThePatternTurnColourZero)
{
    startMatcher();
    struct sCase
    {
        const char* name;
        const char* before;
        UInt upgrade;
        const char* after;
    };
    const sCase cases[] = {
        {"the four neighbours", "4 4 4 / 4 3 4 / 4 4 4", 0, "4 0 4 / 0 3 0 / 4 0 4"},
        {"the square with the second pattern", "4 4 4 / 4 3 4 / 4 4 4", 1, "0 0 0 / 0 3 0 / 0 0 0"},
        {"level, prize and block stay", "1 4*L 2 / 4ak 3 4Cu1 / 1 4m 2", 0, "1 0*L 2 / 0ak 3 0Cu1 / 1 0m 2"},
        {"specials of colour 4 and other colours are left", "1 4^1 2 / 4^2 3 5 / 1 0 2", 0,
         "1 4^1 2 / 4^2 3 5 / 1 0 2"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto table = makeTable(c.before);
        cExtinguisherItem::silentExtingushe(matcher->getExtinguisherPattern(c.upgrade), table->getCell(1, 1));
        EXPECT_EQ(toText(*table), normalize(c.after));
    }

    // Whatever the item's flags.
    auto table = makeTable("4 . 4");
    itemAt(*table, 0, 0)->setMatched(true);
    itemAt(*table, 2, 0)->setMatching(true);
    cExtinguisherItem::silentExtingushe(matcher->getExtinguisherPattern(0), table->getCell(1, 0));
    EXPECT_EQ(toText(*table), normalize("0 . 0"));
    itemAt(*table, 2, 0)->setMatching(false);

    cExtinguisherItem::silentExtingushe(matcher->getExtinguisherPattern(0), nullptr);
}

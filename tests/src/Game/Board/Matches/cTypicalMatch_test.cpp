#include "src/Game/Board/Matches/cTypicalMatch.h"

#include "src/Game/Board/Items/Specials/cBombItem.h"
#include "tests/src/Game/Board/Items/Specials/boardItemsFixture.h"
#include "tests/support/buildPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

using TextGrid::normalize;

class TypicalMatchBoardTest : public cBoardItemsFixture
{
protected:
    void SetUp() override
    {
        cBoardItemsFixture::SetUp();
        cBombItem::waveDivisor = 250000.0f;
    }

    // A plain piece's match score.
    Long plain() const { return Long(balance->getMatchScore(0, 0)); }
    // The collector's score of a first move matching n plain pieces.
    Long matched(UInt n) const
    {
        return Long(Float(Long(n) * plain()) * balance->getLongMatchScore(n)) + Long(balance->getComboMatchScore(0));
    }
};

} // namespace

TEST_F(TypicalMatchBoardTest, LongMatchesSetOffBoltsOrAnExplosion)
{
    // The player moves the piece at (column, row) onto its neighbour below; the moved piece is the match's main
    // item. Pieces hit by a bolt or the explosion score on their own, without a multiplier on a first move.
    struct sCase
    {
        const char* name;
        const char* before;
        UInt column, row;
        const char* after;
        UInt size;
        UInt hits;
        Long bolts;
        Long explosions;
    };
    const sCase cases[] = {
        {"three in a row: nothing more", "0 2 3 2 0 / 2 3 1 0 3 / 0 1 2 1 3 / 3 0 3 2 0 / 0 2 0 3 2", 2, 1,
         "0 . . . 0 / 2 2 3 2 3 / 0 3 2 0 3 / 3 0 3 2 0 / 0 2 0 3 2", 3, 0, 0, 0},
        // The explosion: the square around the main cell, less the busy pieces of the match itself.
        {"four in a row: the explosion", "0 2 3 2 0 / 2 3 1 0 3 / 1 1 2 1 0 / 3 0 3 2 2 / 0 2 0 3 2", 2, 1,
         ". . . . 0 / 0 . . . 3 / 2 . . . 0 / 3 2 3 2 2 / 0 2 0 3 2", 4, 6, 0, 1},
        // Two bolts across the line: through the main piece's column and through the column of the match's first
        // piece, or of its last one when the main piece comes first (as the moved piece does here).
        {"five in a row: two bolts across the line", "0 2 3 2 0 / 2 3 1 0 3 / 1 1 2 1 1 / 3 0 3 2 0 / 0 2 0 3 2", 2, 1,
         ". . . . . / 0 2 . 2 . / 2 3 . 0 . / 3 0 . 2 . / 0 2 . 3 .", 5, 8, 2, 0},
        // A crossing match: one bolt along each axis through the main piece.
        {"a T of five: a bolt along each axis", "0 2 3 2 0 / 2 3 1 0 3 / 3 1 2 1 0 / 0 2 1 3 2 / 2 0 1 0 3", 2, 1,
         ". . . . . / 0 2 . 2 0 / 2 3 . 0 3 / 0 2 . 3 2 / 2 0 . 0 3", 5, 4, 2, 0},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        lay(c.before);
        cItem* moved = at(c.column, c.row);
        ASSERT_TRUE(moved->interchange(*at(c.column, c.row + 1)));
        settle();
        EXPECT_EQ(text(), normalize(c.after));
        EXPECT_EQ(game->getScore(), matched(c.size) + Long(c.hits) * plain());
        EXPECT_EQ(cueCount("LightningBolt"), c.bolts);
        EXPECT_EQ(cueCount("BobmExplosion"), c.explosions);
    }
}

TEST_F(TypicalMatchBoardTest, ACrossingMatchBelowItsLengthSetsOffNothing)
{
    // The T of five is longer than the line and bomb lengths, but a crossing match only counts against its own.
    String matches =
        cTestWorld::readFile(std::filesystem::path(BuildPaths::sourceDir()) / "data/Game/Board/Matches.xml");
    const String from = "CrossLightningMatchLength=\"5\"";
    ASSERT_NE(matches.find(from), String::npos);
    matches.replace(matches.find(from), from.size(), "CrossLightningMatchLength=\"6\"");
    world.writeData("Game/Board/Matches.xml", matches);
    lay("0 2 3 2 0 / 2 3 1 0 3 / 3 1 2 1 0 / 0 2 1 3 2 / 2 0 1 0 3");
    ASSERT_TRUE(at(2, 1)->interchange(*at(2, 2)));
    settle();
    EXPECT_EQ(text(), normalize("0 . . . 0 / 2 2 . 2 3 / 3 3 . 0 0 / 0 2 3 3 2 / 2 0 2 0 3"));
    EXPECT_EQ(game->getScore(), matched(5));
    EXPECT_EQ(cueCount("LightningBolt"), 0);
    EXPECT_EQ(cueCount("BobmExplosion"), 0);
}

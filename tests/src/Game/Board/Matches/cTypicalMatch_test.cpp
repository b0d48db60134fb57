#include "src/Game/Board/Matches/cTypicalMatch.h"

#include "engine/particles/CEmitter.h"
#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "src/Effects/cArcMoveEffect.h"
#include "src/Game/Board/Effects/cScaleEffect.h"
#include "src/Game/Board/Effects/cSimpleMatchEffect.h"
#include "src/Game/Board/Items/Specials/cBombItem.h"
#include "tests/src/Game/Board/boardWorld.h"
#include "tests/support/buildPaths.h"

#include <gtest/gtest.h>

#include <cmath>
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
    // item. Pieces hit by a bolt or the explosion score on their own, without a multiplier on a first move. The
    // player owns every item, so the main item of these long matches comes back as its colour's special ("1^1").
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
         ". . . . 0 / 0 . . . 3 / 2 . 3 . 0 / 3 2 1^1 2 2 / 0 2 0 3 2", 4, 6, 0, 1},
        // Two bolts across the line: through the main piece's column and through the column of the match's first
        // piece, or of its last one when the main piece comes first (as the moved piece does here).
        {"five in a row: two bolts across the line", "0 2 3 2 0 / 2 3 1 0 3 / 1 1 2 1 1 / 3 0 3 2 0 / 0 2 0 3 2", 2, 1,
         ". . . . . / 0 2 . 2 . / 2 3 . 0 . / 3 0 . 2 . / 0 2 1^1 3 .", 5, 8, 2, 0},
        // A crossing match: one bolt along each axis through the main piece.
        {"a T of five: a bolt along each axis", "0 2 3 2 0 / 2 3 1 0 3 / 3 1 2 1 0 / 0 2 1 3 2 / 2 0 1 0 3", 2, 1,
         ". . . . . / 0 2 . 2 0 / 2 3 . 0 3 / 0 2 . 3 2 / 2 0 1^1 0 3", 5, 4, 2, 0},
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
    // Without the colour's special no level-up changes the board either.
    player->setItemAvailable(1, 1, false);
    ASSERT_TRUE(at(2, 1)->interchange(*at(2, 2)));
    settle();
    EXPECT_EQ(text(), normalize("0 . . . 0 / 2 2 . 2 3 / 3 3 . 0 0 / 0 2 3 3 2 / 2 0 2 0 3"));
    EXPECT_EQ(game->getScore(), matched(5));
    EXPECT_EQ(cueCount("LightningBolt"), 0);
    EXPECT_EQ(cueCount("BobmExplosion"), 0);
}

namespace
{

// The typical match's level-up: the shipped data with the long matches' explosion and bolts out of reach, so a
// settled board shows only what the level-up left.
class TypicalMatchLevelUpTest : public TypicalMatchBoardTest
{
protected:
    void SetUp() override
    {
        TypicalMatchBoardTest::SetUp();
        String matches =
            cTestWorld::readFile(std::filesystem::path(BuildPaths::sourceDir()) / "data/Game/Board/Matches.xml");
        for (const String key :
             {"BombMatchLength=\"4\"", "LineLightningMatchLength=\"5\"", "CrossLightningMatchLength=\"5\""})
        {
            const auto at = matches.find(key);
            ASSERT_NE(at, String::npos) << key;
            matches.replace(at, key.size(), key.substr(0, key.find('=')) + "=\"99\"");
        }
        world.writeData("Game/Board/Matches.xml", matches);
    }

    // The level-ups waiting on the row's items, as "column:levels" for each item that has one.
    String levelUps(UInt row) const
    {
        String text;
        for (UInt column = 0; column < board->getCols(); ++column)
            if (cItem* item = at(column, row); item != nullptr && item->getLevelUp() != 0)
                text += (text.empty() ? "" : " ") + std::to_string(column) + ":" + std::to_string(item->getLevelUp());
        return text;
    }
};

} // namespace

TEST_F(TypicalMatchLevelUpTest, ALongMatchOfThePlayersMoveLevelsUpItsHighestItem)
{
    // The match of the row's items from the main one, run as the collector runs it. The upgrade length of the
    // shipped tuning is 4; the player owns every item unless a case takes the next one away.
    struct sCase
    {
        const char* name;
        const char* row;
        UInt main;
        Bool automatic;
        Int pending; // a column whose item already waits for a level-up, or -1
        Bool owned;  // the player owns the item one level above the candidate
        const char* levelUps;
    };
    const sCase cases[] = {
        {"four: the main item", "3 3 3 3 0", 0, false, -1, true, "0:1"},
        {"three is too short", "3 3 3 0 1", 0, false, -1, true, ""},
        {"an automatic match never", "3 3 3 3 0", 0, true, -1, true, ""},
        {"the next item not owned", "3 3 3 3 0", 0, false, -1, false, ""},
        {"the highest item before the main one", "3 3 3^1 3 0", 0, false, -1, true, "2:1"},
        {"equal levels: the main item first", "3 3^1 3^1 3 0", 2, false, -1, true, "2:1"},
        {"a candidate at the top level never", "3 3 3^2 3 0", 0, false, -1, true, ""},
        // The waiting one still comes back higher; nobody else does.
        {"a level-up already waiting on another item", "3 3 3 3 0", 0, false, 3, true, "3:1"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        lay(c.row);
        cItem* main = at(c.main, 0);
        if (!c.owned)
            player->setItemAvailable(3, UInt(main->getLevel()) + 1, false);
        if (c.pending >= 0)
            at(UInt(c.pending), 0)->setLevelUp(1);
        auto* match = cMatcher::getInstance()->createMatch<cTypicalMatch>("TypicalMatch3");
        ASSERT_NE(match, nullptr);
        ASSERT_TRUE(main->checkMatch(match));
        match->setMainNode(main);
        match->setAutoMatch(c.automatic);
        match->setMoveMatch(!c.automatic);
        match->analyze();
        match->match();
        EXPECT_EQ(levelUps(0), c.levelUps);
    }
}

TEST_F(TypicalMatchLevelUpTest, ALevelledUpItemComesBackOneLevelHigherAndTheTopLevelIsRecorded)
{
    // The player moves the piece at (column, row) onto its neighbour below and the board settles. The item that
    // got the level-up is replaced in its cell by the next item of its colour; one that reaches the top level
    // records its colour for the all-top-items award.
    struct sCase
    {
        const char* name;
        const char* before;
        UInt column, row;
        const char* after;
        Int topColour; // the colour recorded at its top level, or -1
    };
    const sCase cases[] = {
        {"the moved piece comes back as its special", "4 5 1 2 / 2 4 0 5 / 0 0 3 0", 2, 1,
         ". . 1 . / 4 5 3 2 / 2 4 0^1 5", -1},
        {"a special in the line comes back at the top level", "4 5 1 2 / 2 4 3 5 / 3 3^1 0 3", 2, 1,
         ". 5 . . / 4 4 1 2 / 2 3^2 0 5", 3},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        lay(c.before);
        ASSERT_TRUE(at(c.column, c.row)->interchange(*at(c.column, c.row + 1)));
        settle();
        EXPECT_EQ(text(), normalize(c.after));
        for (UInt colour = 0; colour < 6; ++colour)
            EXPECT_EQ(board->isTopReached(colour), Int(colour) == c.topColour) << colour;
        EXPECT_FALSE(player->getMakeAllTopItemsPerGame());
    }
}

namespace
{

// A typical match's effects over the shipped data on the recording device, where particle effects have emitters;
// the whole view tree runs through the frame driver, then the board's falls and the collector.
class TypicalMatchEffectsTest : public TypicalMatchBoardTest
{
protected:
    void SetUp() override
    {
        withRenderer = true;
        TypicalMatchBoardTest::SetUp();
    }

    void layShown(const String& grid)
    {
        lay(grid);
        showBoard();
    }

    void drawFrames(Int count)
    {
        timer->step = 1.0f / 60;
        for (Int i = 0; i < count; ++i)
        {
            logic->process();
            board->fall();
            board->processMatches();
            cMatcher::getInstance()->matchAll();
        }
    }

    // Runs the match of the items in a line from the main one at once, as the collector does once they rest.
    void matchFrom(UInt column, UInt row)
    {
        cItem* main = at(column, row);
        auto* match =
            cMatcher::getInstance()->createMatch<cTypicalMatch>("TypicalMatch" + std::to_string(Int(main->getColor())));
        ASSERT_NE(match, nullptr);
        ASSERT_TRUE(main->checkMatch(match));
        match->setMainNode(main);
        match->setMoveMatch(true);
        match->analyze();
        match->match();
    }
};

} // namespace

TEST_F(TypicalMatchEffectsTest, TheDustFliesInAnArcFromTheMainItemToTheProgressAndBurnsOut)
{
    // The player's three in a row; the moved piece is the main item.
    layShown("0 2 3 2 0 / 2 3 1 0 3 / 0 1 2 1 3 / 3 0 3 2 0 / 0 2 0 3 2");
    const Vector2 start = cell(2, 2)->getPosition();
    ASSERT_TRUE(at(2, 1)->interchange(*at(2, 2)));
    for (Int i = 0; i < 120 && onBoard<cArcMoveEffect>().empty(); ++i)
        drawFrames(1);
    ASSERT_EQ(onBoard<cArcMoveEffect>().size(), 1u);
    cArcMoveEffect* dust = onBoard<cArcMoveEffect>().front();
    const cArcMoveEffect::sParams& params = dust->getParams();
    // The progress after the match was scored, half a second away whatever the distance, bowed up or down.
    const Vector2 target = game->getProgressBar()->getPositionOfProgress();
    EXPECT_EQ(params.target, target);
    EXPECT_EQ(dust->getStartPosition(), start);
    EXPECT_NEAR(dust->getDuration(), 0.5f, 1e-4f);
    EXPECT_EQ(params.arcOffset.x, 0);
    EXPECT_EQ(std::fabs(params.arcOffset.y), 100);
    EXPECT_EQ(params.lingerTime, 0);
    // The colour's dust rides along, alive on the device.
    Engine::cNovaEffect* particles = dust->getNovaCopy();
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getNovaFile(), "Effects/MatchDust1.nova");
    ASSERT_NE(particles->getEmitter(), nullptr);

    drawFrames(15);
    ASSERT_TRUE(cView::isValid(dust));
    const Float p = dust->getElapsed() / dust->getDuration();
    ASSERT_GT(p, 0.3f);
    ASSERT_LT(p, 0.7f);
    const Float bow = std::sin(3.1415927f * p);
    EXPECT_NEAR(dust->getPosition().x, start.x + (target.x - start.x) * p, 0.5f);
    EXPECT_NEAR(dust->getPosition().y, start.y + (target.y - start.y) * p + params.arcOffset.y * bow, 0.5f);
    EXPECT_EQ(particles->getPosition(), dust->getPosition());
    ASSERT_NE(particles->getNovaData(), nullptr);
    EXPECT_GT(particles->getEmitter()->GetNumParticles(), 0);

    drawFrames(20);
    EXPECT_EQ(dust->getPosition(), target);
    // Once its particles have burnt out the flight is gone: none is left behind per match.
    drawFrames(60);
    EXPECT_TRUE(onBoard<cArcMoveEffect>().empty());
}

TEST_F(TypicalMatchEffectsTest, EachWaveStartsItsParticlesBeamAndBurstsTowardsTheNextItem)
{
    // A line of three from its main item at one end: three waves a third of the match time apart. Each item sends
    // the wave's particles towards its next neighbour, turned to that direction (90 degrees down a column, 360
    // along a row); the first item's beam covers the run beyond its neighbour (half an item, plus an item for
    // each further one); every item bursts as its wave reaches it.
    struct sCase
    {
        const char* name;
        const char* grid;
        UInt columnStep, rowStep;
        Float angle;
    };
    const sCase cases[] = {
        {"down a column", "3 0 1 / 3 1 0 / 3 0 1", 0, 1, 90},
        {"along a row", "3 3 3 / 0 1 0 / 1 0 1", 1, 0, 360},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        layShown(c.grid);
        std::vector<cItem*> line;
        for (UInt k = 0; k < 3; ++k)
            line.push_back(at(k * c.columnStep, k * c.rowStep));
        matchFrom(0, 0);
        const Float step = 0.6f / 3;

        std::vector<Engine::cNovaEffect*> waves = onBoard<Engine::cNovaEffect>();
        ASSERT_EQ(waves.size(), 2u);
        for (UInt k = 0; k < 2; ++k)
        {
            EXPECT_EQ(waves[k]->getNovaFile(), "Effects/MatchWave3.nova") << k;
            EXPECT_EQ(waves[k]->getPosition(), line[k]->getPosition()) << k;
            EXPECT_FLOAT_EQ(waves[k]->getAngle(), c.angle) << k;
            EXPECT_NEAR(waves[k]->getStartDelay(), Float(k) * step, 1e-5f) << k;
            EXPECT_TRUE(waves[k]->getUseLocalMatrix()) << k;
            EXPECT_NE(waves[k]->getEmitter(), nullptr) << k;
            EXPECT_TRUE(waves[k]->isStarted()) << k;
        }

        std::vector<cScaleEffect*> beams = onBoard<cScaleEffect>();
        ASSERT_EQ(beams.size(), 1u);
        const Float width = line[0]->getSize().x;
        EXPECT_FLOAT_EQ(beams[0]->getXSize(), 1.5f * width);
        EXPECT_EQ(beams[0]->getPosition(), line[0]->getPosition());
        EXPECT_FLOAT_EQ(beams[0]->getAngle(), -c.angle);
        EXPECT_FLOAT_EQ(beams[0]->getDelay(), 0);

        std::vector<cSimpleMatchEffect*> bursts = onBoard<cSimpleMatchEffect>();
        ASSERT_EQ(bursts.size(), 3u);
        for (UInt k = 0; k < 3; ++k)
        {
            EXPECT_EQ(bursts[k]->getPosition(), line[k]->getPosition()) << k;
            ASSERT_NE(bursts[k]->getNova(), nullptr);
            EXPECT_NEAR(bursts[k]->getNova()->getStartDelay(), Float(k) * step, 1e-5f) << k;
        }

        // The waves play out and go.
        drawFrames(90);
        EXPECT_TRUE(onBoard<Engine::cNovaEffect>().empty());
    }
}

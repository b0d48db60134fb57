#include "src/Game/Board/Items/Specials/cBombItem.h"

#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "engine/xml/cXML.h"
#include "src/Game/Board/Effects/cSimpleMatchEffect.h"
#include "src/Game/Board/cBoardPattern.h"
#include "tests/src/Game/Board/boardWorld.h"
#include "tests/src/Game/Board/boardLogicFixture.h"
#include "tests/support/buildPaths.h"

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

namespace
{

class BombBoardTest : public cSpecialBoardFixture
{
protected:
    void SetUp() override
    {
        cSpecialBoardFixture::SetUp();
        cBombItem::waveDivisor = 250000.0f;
        specials = {{4, 2}};
    }
};

} // namespace

TEST_F(BombBoardTest, TheSecondPressArmsItAndTheReleaseFiresItForOneMove)
{
    make("0 1 2 3 / 1 4^2 3 0 / 2 3 0 1 / 3 0 1 2");
    auto* bomb = at<cBombItem>(1, 1);
    ASSERT_NE(bomb, nullptr);
    // The first press only selects.
    bomb->clicked();
    bomb->unclicked();
    EXPECT_TRUE(bomb->isSelected());
    EXPECT_FALSE(bomb->isArmed());
    EXPECT_EQ(game->steps, 0);
    // The second press arms it; the release uses one move and hands its lone match to the collector.
    bomb->clicked();
    EXPECT_TRUE(bomb->isArmed());
    bomb->unclicked();
    EXPECT_EQ(game->steps, 1);
    EXPECT_TRUE(bomb->isMatched());
    ASSERT_EQ(cMatcher::getInstance()->getMatches().size(), 1u);
    EXPECT_TRUE((*cMatcher::getInstance()->getMatches().begin())->isMoveMatch());
    settle();
    // Its first pattern (the square around it) is cleared; the pieces above fall in.
    EXPECT_EQ(text(), TextGrid::normalize(". . . 3 / . . . 0 / . . . 1 / 3 0 1 2"));
    EXPECT_EQ(game->steps, 1);
}

TEST_F(BombBoardTest, TheExplosionSkipsBusyAndPendingPiecesAndDelaysByTheSquaredDistance)
{
    make("0 1 2 3 / 1 4^2 3 0 / 2 3 0 1 / 3 0 1 2");
    auto* bomb = at<cBombItem>(1, 1);
    cItem* busy = at(0, 0);
    cItem* pending = at(2, 2);
    cItem* corner = at(2, 0);
    cItem* side = at(1, 0);
    busy->setBusy(true);
    pending->deferredDestroy(5);
    const Float pendingDelay = pending->getDestroyDelay();
    const Float baseDelay = side->getDestroyDelay();
    bomb->setScoreMultiplier(2);
    bomb->destroy();
    EXPECT_TRUE(bomb->isExploded());
    // One cell away (the cells lie 64 pixels apart) and one diagonal away, over the first divisor.
    EXPECT_NEAR(side->getDestroyDelay() - baseDelay, 64.0f * 64.0f / 250000.0f, 1e-5f);
    EXPECT_NEAR(corner->getDestroyDelay() - baseDelay, 2 * 64.0f * 64.0f / 250000.0f, 1e-5f);
    EXPECT_EQ(side->getScoreMultiplier(), 2);
    EXPECT_FALSE(busy->isDestroyDeferred());
    EXPECT_EQ(pending->getDestroyDelay(), pendingDelay);
    EXPECT_EQ(pending->getScoreMultiplier(), 0);
    busy->setBusy(false);
    frames(40);
    EXPECT_EQ(at(0, 0) == busy || at(0, 1) == busy || at(0, 2) == busy, true);
}

TEST_F(BombBoardTest, PatternsByUpgradeChainedBombsAndInformalBlockers)
{
    struct sCase
    {
        const char* name;
        const char* before;
        const char* after;
        UInt record;
    };
    const sCase cases[] = {
        {"the square", "0 1 2 3 0 / 1 4^2 3 0 1 / 2 3 0 1 2", ". . . 3 0 / . . . 0 1 / . . . 1 2", 0},
        {"an upgrade past the list takes the last pattern", "0 1 2 3 0 / 1 4^2u9 3 0 1 / 2 3 0 1 2",
         ". . . . 0 / . . . . 1 / . . . . 2", 0},
        {"a bomb hit explodes in turn", "0 1 2 3 0 / 1 4^2 4^2 0 1 / 2 3 0 1 2", ". . . . 0 / . . . . 1 / . . . . 2",
         0},
        {"informal blockers go and are counted", "0 4I 2 3 0 / 4I 4^2 4I 0 1 / 2 3 0 1 2",
         ". . . 3 0 / . . . 0 1 / . . . 1 2", 3},
    };
    make("0 1 2 3 0 / 1 4^2 3 0 1 / 2 3 0 1 2");
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        refill(c.before);
        player->setMaxUnformalsDestroyedByOneBomb(2);
        cItem* bomb = at(1, 1);
        ASSERT_NE(dynamic_cast<cBombItem*>(bomb), nullptr);
        bomb->destroy();
        settle();
        EXPECT_EQ(text(), TextGrid::normalize(c.after));
        EXPECT_EQ(player->getMaxUnformalsDestroyedByOneBomb(), std::max<UInt>(2, c.record));
    }
}

TEST_F(BombBoardTest, AForAllPatternHitsEveryPieceAndASecondDestroyDoesNotExplodeAgain)
{
    String matches =
        cTestWorld::readFile(std::filesystem::path(BuildPaths::sourceDir()) / "data/Game/Board/Matches.xml");
    const String from = "<BombPatterns>";
    matches.replace(matches.find(from), from.size(), from + "<Pattern ForAll=\"1\"/>");
    make("0 1 2 3 0 / 1 4^2 3 0 1 / 2 3 0 1 2", {{"Game/Board/Matches.xml", matches}});
    auto* bomb = at<cBombItem>(1, 1);
    bomb->destroy();
    // The bomb has left the board; every other piece waits for its delay.
    for (cBasicCell* each : board->getCells())
        if (auto* item = dynamic_cast<cItem*>(each->getItem()))
        {
            EXPECT_TRUE(item->isDestroyDeferred());
        }
    const Float delay = at(0, 0)->getDestroyDelay();
    bomb->destroy();
    EXPECT_EQ(at(0, 0)->getDestroyDelay(), delay);
    settle();
    EXPECT_EQ(text(), TextGrid::normalize(". . . . . / . . . . . / . . . . ."));
}

TEST_F(BombBoardTest, ACloneOwnsItsEyesAndWick)
{
    make("0 1 / 4^2 3");
    auto* bomb = at<cBombItem>(0, 1);
    ASSERT_NE(bomb, nullptr);
    ASSERT_NE(bomb->getWick(), nullptr);
    std::unique_ptr<cBombItem> copy(bomb->clone());
    EXPECT_FALSE(copy->isExploded());
    for (const auto& [own, source] :
         {std::pair{copy->getLeftEye(), bomb->getLeftEye()}, std::pair{copy->getRightEye(), bomb->getRightEye()},
          std::pair{copy->getWick(), bomb->getWick()}})
    {
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, source);
        EXPECT_EQ(own->getParent(), copy.get());
        EXPECT_EQ(source->getParent(), bomb);
    }
    bomb->setPosition(Vector2(0, 0));
    const Vector2 wick = bomb->getWick()->getPosition();
    copy.reset();
    // The original's effects outlive the copy and still follow their bomb.
    bomb->setPosition(Vector2(7, 9));
    EXPECT_FLOAT_EQ(bomb->getWick()->getPosition().x, wick.x + 7);
    EXPECT_FLOAT_EQ(bomb->getWick()->getPosition().y, wick.y + 9);
}

namespace
{

// The bomb among the shipped pieces and effects, drawn on the recording device so that bursts get their particles.
class BombShippedTest : public cBoardItemsFixture
{
protected:
    void SetUp() override
    {
        withRenderer = true;
        cBoardItemsFixture::SetUp();
    }
};

} // namespace

TEST_F(BombShippedTest, EachStoneTheBlastBreaksBurstsInItsOwnDust)
{
    // The blue bomb with three stones beside it: each stone shows a burst where it stands, as a coloured piece does.
    lay("0 1I 2 / 1I 4^2 1I / 2 3 0");
    std::vector<cItem*> stones{at(1, 0), at(0, 1), at(2, 1)};
    for (cItem* stone : stones)
    {
        ASSERT_NE(stone, nullptr);
        ASSERT_EQ(stone->getBlock(), Block_Blocked);
        ASSERT_EQ(stone->getColor(), 6);
    }
    auto* bomb = at<cBombItem>(1, 1);
    ASSERT_NE(bomb, nullptr);
    bomb->destroy();
    std::vector<Vector2> stonesBursting;
    for (cSimpleMatchEffect* burst : onBoard<cSimpleMatchEffect>())
        for (cItem* stone : stones)
            if (burst->getPosition() == stone->getPosition())
            {
                stonesBursting.push_back(burst->getPosition());
                ASSERT_NE(burst->getNova(), nullptr);
                EXPECT_NE(burst->getNova()->getEmitter(), nullptr);
                EXPECT_TRUE(burst->getNova()->isStarted());
            }
    EXPECT_EQ(stonesBursting.size(), 3u);
    settle();
    EXPECT_EQ(text(), TextGrid::normalize(". . . / . . . / . . ."));
}

namespace
{

// The bomb among the shipped pieces, with the shipped effects but for the bomb wave's divisor, a quarter of the
// built-in one, as a program that has not yet set off a bomb holds it.
class BombWaveTest : public cBoardItemsFixture
{
protected:
    static constexpr Float divisor = 62500.0f;

    void SetUp() override
    {
        cBoardItemsFixture::SetUp();
        String effects = cTestWorld::readFile(world.install / "Data/Effects/Effects.xml");
        const String from = "DefferTimeDeliver=\"250000\"";
        ASSERT_NE(effects.find(from), String::npos);
        effects.replace(effects.find(from), from.size(), "DefferTimeDeliver=\"62500\"");
        world.writeData("Effects/Effects.xml", effects);
        cBombItem::waveDivisor = 250000.0f;
    }
};

} // namespace

TEST_F(BombWaveTest, EveryExplosionTimesItsPiecesByItsOwnWave)
{
    // A piece one cell (64 pixels) from the bomb breaks 64 * 64 / divisor seconds after the blast, one a diagonal
    // away after twice that: as the wave that shakes them reaches them, for the program's first bomb as for the next.
    for (const char* which : {"the first bomb", "the next one"})
    {
        SCOPED_TRACE(which);
        lay("0 1 2 3 0 / 1 4^2 3 0 1 / 2 3 0 1 2");
        auto* bomb = at<cBombItem>(1, 1);
        ASSERT_NE(bomb, nullptr);
        cItem* side = at(1, 0);
        cItem* corner = at(2, 0);
        const Float baseDelay = side->getDestroyDelay();
        bomb->destroy();
        EXPECT_NEAR(side->getDestroyDelay() - baseDelay, 64.0f * 64.0f / divisor, 1e-5f);
        EXPECT_NEAR(corner->getDestroyDelay() - baseDelay, 2 * 64.0f * 64.0f / divisor, 1e-5f);
        settle();
        EXPECT_EQ(text(), TextGrid::normalize(". . . 3 0 / . . . 0 1 / . . . 1 2"));
    }
}

#include "src/Game/Board/Matches/cSnakeMatch.h"

#include "engine/particles/NovaEffect/cNovaEffect.h"
#include "src/Game/Board/Effects/cScaleEffect.h"
#include "src/Game/Board/Effects/cSimpleMatchEffect.h"
#include "tests/src/Game/Board/boardWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{

using TextGrid::normalize;

// The snakes' matches on a real board over the shipped data, drawn on the recording device: the chain is the row of
// pieces right of the snake (or from the first column for the electro snake, which is not part of its chain), one
// arc from each to the next, as the snake items hand it over.
class SnakeMatchTest : public cBoardItemsFixture
{
protected:
    void SetUp() override
    {
        withRenderer = true;
        cBoardItemsFixture::SetUp();
    }

    // The match of the chain of `length` pieces from (first, 0) on, for the snake given.
    template <class T> void runMatch(const char* id, cItem* snake, UInt first, UInt length, UInt level)
    {
        T* match = cMatcher::getInstance()->createMatch<T>(id);
        ASSERT_NE(match, nullptr);
        for (UInt k = 0; k < length; ++k)
        {
            match->addNode(at(first + k, 0));
            if (k > 0)
                match->addArc(at(first + k - 1, 0), at(first + k, 0), Direction_NextColumn);
        }
        match->setMainNode(at(first, 0));
        match->setColor(snake->getColor());
        match->setDragon(snake);
        match->setLevel(level);
        match->setMoveMatch(true);
        match->analyze();
        match->match();
    }

    // The start delays of the bursts on the board, by the column of the cell they burst over, in column order.
    std::vector<std::pair<UInt, Float>> bursts() const
    {
        std::vector<std::pair<UInt, Float>> found;
        for (cSimpleMatchEffect* burst : onBoard<cSimpleMatchEffect>())
        {
            UInt column = 99;
            for (UInt c = 0; c < board->getCols(); ++c)
                if (cell(c, 0)->getPosition() == burst->getPosition())
                    column = c;
            found.emplace_back(column, burst->getNova() != nullptr ? burst->getNova()->getStartDelay() : -1.0f);
        }
        std::sort(found.begin(), found.end());
        return found;
    }
};

} // namespace

TEST_F(SnakeMatchTest, TheDragonBurstsEachPieceItEatsAndAfterALongChainComesBackOneLevelHigher)
{
    // The fire snake (4^1) eats the chain to its right and ends in the last piece's cell; its match time of 1 s is
    // shared by the chain's pieces and the snake. The shipped upgrade length is 4: a longer chain brings the snake
    // back there as the next item of its colour (the bomb).
    struct sCase
    {
        const char* name;
        const char* row;
        UInt length;
        Int levelUp;
        const char* after;
    };
    const sCase cases[] = {
        {"a chain of five", "4^1 4 4 4 4 4", 5, 1, ". . . . . 4^2"},
        {"a chain of four", "4^1 4 4 4 4 0", 4, 0, ". . . . . 0"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        lay(c.row);
        cItem* snake = at(0, 0);
        runMatch<cDragonMatch>("DragonMatch", snake, 1, c.length, 0);
        EXPECT_EQ(snake->getLevelUp(), c.levelUp);
        // The snake's first bite where it stood, then one piece a step.
        const Float step = 1.0f / Float(c.length + 1);
        std::vector<std::pair<UInt, Float>> expected{{0, 0.0f}};
        for (UInt k = 0; k < c.length; ++k)
            expected.emplace_back(k + 1, Float(k) * step);
        const std::vector<std::pair<UInt, Float>> got = bursts();
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t k = 0; k < got.size(); ++k)
        {
            EXPECT_EQ(got[k].first, expected[k].first) << k;
            EXPECT_NEAR(got[k].second, expected[k].second, 1e-5f) << k;
        }
        settle();
        EXPECT_EQ(text(), normalize(c.after));
    }
}

TEST_F(SnakeMatchTest, AnUpgradedElectroSnakeBoltsTheNearestIdlePieceOfItsColour)
{
    // The chain of three purple pieces burns at 0.2 s a piece; from each, the snake strikes the nearest idle purple
    // piece left on the board. Only the first finds one: the bolt reaches it across one cell, turned towards it
    // (the vector to it with y upwards), and it bursts with the chain piece. A struck piece is not part of the match:
    // it scores on its own when it goes.
    struct sCase
    {
        const char* name;
        const char* grid;
        UInt first;
        UInt struckColumn, struckRow;
        Float angle;
    };
    const sCase cases[] = {
        {"the piece below", "5 5 5 1 / 5 0 1 0", 0, 0, 1, -90},
        {"the piece to the left", "5 5 5 5 / 0 1 0 1", 1, 0, 0, 180},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        lay(c.grid);
        // The snake itself stays out of the board: the chain is the match.
        iBoardItem* snake = board->createItem(eItemColor(5), eItemLevel(1), Prize_None, Block_Free);
        cItem* struck = at(c.struckColumn, c.struckRow);
        const Long before = game->getScore();
        runMatch<cElectroSnakeMatch>("ElectroSnakeMatch", dynamic_cast<cItem*>(snake), c.first, 3, 1);
        EXPECT_TRUE(struck->isDestroyDeferred());
        EXPECT_FALSE(struck->isMatched());

        std::vector<cScaleEffect*> bolts = onBoard<cScaleEffect>();
        ASSERT_EQ(bolts.size(), 1u);
        EXPECT_EQ(bolts[0]->getPosition(), cell(c.first, 0)->getPosition());
        EXPECT_FLOAT_EQ(bolts[0]->getXSize(), board->getDelta().x / 2);
        EXPECT_FLOAT_EQ(bolts[0]->getAngle(), c.angle);
        EXPECT_FLOAT_EQ(bolts[0]->getDelay(), 0);

        // Three chain pieces and the struck one burst.
        std::vector<cSimpleMatchEffect*> bursts = onBoard<cSimpleMatchEffect>();
        ASSERT_EQ(bursts.size(), 4u);
        EXPECT_EQ(bursts[1]->getPosition(), struck->getPosition());
        settle();
        EXPECT_FALSE(cView::isValid(struck));
        EXPECT_EQ(game->getScore(), before + Long(balance->getMatchScore(0, 0)));
    }
}

TEST_F(SnakeMatchTest, InsideAComboTheStruckPieceScoresWithTheCombosMultiplier)
{
    // Two move matches of purple run the combo up to 1; the upgraded electro snake's chain of purple, handed to the
    // collector as the snake hands it, continues it at 2. Its chain is scored by the collector; the piece its bolt
    // strikes is not part of the match and scores on its own, three times its base score at that combo.
    lay("5 5 5 1 / 5 0 1 0");
    iBoardItem* snake = board->createItem(eItemColor(5), eItemLevel(1), Prize_None, Block_Free);
    cMatcher* matcher = cMatcher::getInstance();
    std::vector<std::unique_ptr<cBasicItem>> loose;
    for (Int k = 0; k < 2; ++k)
    {
        auto* earlier = new cBasicMatch();
        for (Int n = 0; n < 3; ++n)
        {
            loose.push_back(std::make_unique<cBasicItem>());
            loose.back()->setColor(eItemColor(5));
            earlier->addNode(loose.back().get());
        }
        earlier->setMainNode(loose.back().get());
        earlier->setMoveMatch(true);
        earlier->analyze();
        matcher->scoreMatch(earlier);
        earlier->realise();
    }
    ASSERT_EQ(matcher->getComboColor(), 5);
    ASSERT_EQ(matcher->getComboCount(), 1u);

    cItem* struck = at(0, 1);
    auto* match = matcher->createMatch<cElectroSnakeMatch>("ElectroSnakeMatch");
    ASSERT_NE(match, nullptr);
    for (UInt k = 0; k < 3; ++k)
    {
        match->addNode(at(k, 0));
        if (k > 0)
            match->addArc(at(k - 1, 0), at(k, 0), Direction_NextColumn);
    }
    match->setMainNode(at(0, 0));
    match->setColor(eItemColor(5));
    match->setDragon(dynamic_cast<cItem*>(snake));
    match->setLevel(1);
    match->setMoveMatch(true);
    matcher->addMatch(match);
    matcher->matchAll();
    EXPECT_EQ(matcher->getComboCount(), 2u);
    EXPECT_TRUE(struck->isDestroyDeferred());
    EXPECT_FALSE(struck->isMatched());
    const Long before = game->getScore();
    settle();
    EXPECT_FALSE(cView::isValid(struck));
    EXPECT_EQ(game->getScore(), before + 3 * Long(balance->getMatchScore(0, 0)));
}

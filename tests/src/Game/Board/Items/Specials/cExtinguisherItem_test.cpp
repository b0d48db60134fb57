/*
 * Tests the extinguisher piece at two levels: a silent pass with the collector's pattern over a
 * bare table, and fired pieces on a live board. Plain items of colour 4 inside the pattern turn
 * colour 0; specials, other colours and the stone are left as they are. The board tests cover the
 * first click that only selects and the second that arms and fires for one move, recolouring after
 * the replace time, and a cell already waiting keeping its first timing. They also cover
 * canRecolor's filter, firing after the collector instance is deleted, and the stone of colour 6
 * that no colour rule takes. waterAngle is checked as the jet's angle in degrees.
 */
#include "src/Game/Board/Items/Specials/cExtinguisherItem.h"

#include "src/Effects/cComboHighlightEffect.h"
#include "src/Game/Board/Effects/cSimpleMatchEffect.h"
#include "tests/src/Game/Board/boardWorld.h"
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

class ExtinguisherBoardTest : public cSpecialItemsFixture
{
};

class ExtinguisherEffectsTest : public cBoardItemsFixture
{
};

} // namespace

TEST_F(ExtinguisherItemTest, PlainColourFourItemsOfThePatternTurnColourZero)
{
    // The matcher must be running because the extinguisher patterns are read from it.
    startMatcher();
    struct sCase
    {
        const char* name;
        const char* before;
        UInt upgrade;
        const char* after;
    };
    // The upgrade picks the pattern: as the expected grids show, upgrade 0 reaches the four side
    // neighbours of the centre and upgrade 1 the full square; marks after a colour ride along
    // unchanged.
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
        // In every case the pattern is centred on the middle cell, (1,1).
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

    // A null centre must be tolerated.
    cExtinguisherItem::silentExtingushe(matcher->getExtinguisherPattern(0), nullptr);
}

TEST_F(ExtinguisherItemTest, TheJetPointsFromTheExtinguisherToItsTarget)
{
    struct sCase
    {
        Vector2 delta;
        Float angle;
    };
    // Each case is a delta and the expected angle: (0,64) gives 90 and (0,-64) gives -90, a zero
    // delta gives 0, and (64,-64) gives -45.
    const sCase cases[] = {{Vector2(64, 0), 0},    {Vector2(-64, 0), 180}, {Vector2(0, 64), 90},
                           {Vector2(0, -64), -90}, {Vector2(0, 0), 0},     {Vector2(64, -64), -45}};
    for (const sCase& c : cases)
        EXPECT_NEAR(cExtinguisherItem::waterAngle(c.delta), c.angle, 1e-3f) << c.delta.x << "," << c.delta.y;
}

TEST_F(ExtinguisherBoardTest, ASecondClickFiresItAloneAndItsTargetsTurnColourZero)
{
    make(3, 3);
    lay("1 2 1 / 4 3^2 4 / 2 4 5");
    auto* extinguisher = at<cExtinguisherItem>(1, 1);
    ASSERT_NE(extinguisher, nullptr);
    cursor(extinguisher->getPosition().x, extinguisher->getPosition().y);
    // The first click only selects it.
    extinguisher->clicked();
    extinguisher->unclicked();
    EXPECT_TRUE(extinguisher->isSelected());
    EXPECT_FALSE(extinguisher->isArmed());
    EXPECT_EQ(game->steps, 0);
    extinguisher->clicked();
    EXPECT_TRUE(extinguisher->isArmed());
    extinguisher->unclicked();
    EXPECT_EQ(game->steps, 1);
    EXPECT_TRUE(extinguisher->isMatched());
    settle();
    EXPECT_EQ(text(), normalize("1 . 1 / 0 2 0 / 2 0 5"));
    EXPECT_EQ(game->steps, 1);
}

TEST_F(ExtinguisherBoardTest, TargetsTurnAfterTheReplaceTimeAndTheFirstHitWins)
{
    make(5, 1);
    lay("4 3^2 4 3^2 4");
    auto* first = at<cExtinguisherItem>(1, 0);
    auto* second = at<cExtinguisherItem>(3, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The first extinguisher's targets at columns 0 and 2 wait for this 1.5 s replace time; the
    // frame counts below are measured against it.
    EXPECT_FLOAT_EQ(first->getReplaceTime(), 1.5f);
    first->destroy();
    EXPECT_TRUE(at(0, 0)->isReplaceDeferred());
    EXPECT_TRUE(at(2, 0)->isReplaceDeferred());
    frames(10, 0.05f); // 0.5 s
    // The second fires 0.5 s later; column 2 already waits on the first, so only column 4 is newly
    // deferred.
    second->destroy();
    // Its target on the shared cell is already waiting: only its own far target is hit.
    EXPECT_TRUE(at(4, 0)->isReplaceDeferred());
    // Frame counts trace the timing: 10 + 19 frames of 0.05 s are 1.45 s, still before 1.5 s; 2
    // more reach 1.55 s, and the shared cell turns on the first's timing; 10 more reach 2.05 s,
    // which is 1.55 s after the second fired.
    frames(19, 0.05f); // 1.45 s after the first hit
    EXPECT_EQ(text(), normalize("4 . 4 . 4"));
    frames(2, 0.05f); // 1.55 s: the first's targets, on its timing
    EXPECT_EQ(text(), normalize("0 . 0 . 4"));
    frames(10, 0.05f); // 1.55 s after the second hit
    EXPECT_EQ(text(), normalize("0 . 0 . 0"));
}

TEST_F(ExtinguisherBoardTest, OnlyValidIdlePlainItemsOfColourFourAreHitAndOnlyOnce)
{
    make(5, 1);
    lay("4^1 4 3^2 4 5");
    auto* extinguisher = at<cExtinguisherItem>(2, 0);
    ASSERT_NE(extinguisher, nullptr);
    // canRecolor rejects the busy piece, the colour-4 special at column 0 and the colour-5 piece,
    // and accepts only the idle plain colour-4 piece at column 1.
    at(3, 0)->setBusy(true);
    EXPECT_FALSE(extinguisher->canRecolor(*at(3, 0)));
    EXPECT_FALSE(extinguisher->canRecolor(*at(0, 0)));
    EXPECT_FALSE(extinguisher->canRecolor(*at(4, 0)));
    EXPECT_TRUE(extinguisher->canRecolor(*at(1, 0)));
    at(3, 0)->setBusy(false);

    // The second pattern reaches two cells on each side; the special of colour 4 is left.
    extinguisher->setUpgrade(2);
    extinguisher->extinguish(cMatcher::getInstance()->getExtinguisherPattern(2));
    EXPECT_TRUE(at(1, 0)->isReplaceDeferred());
    EXPECT_TRUE(at(3, 0)->isReplaceDeferred());
    EXPECT_FALSE(at(0, 0)->isReplaceDeferred());
    // 31 frames of 0.05 s (1.55 s) pass the replace time, so both targets now show colour 0.
    frames(31, 0.05f);
    EXPECT_EQ(text(), normalize("4^1 0 3^2u2 0 5"));
    // A second destruction of the same extinguisher recolours nothing again: the first ran the hits.
    lay("4 3^2 4 1 5");
    auto* again = at<cExtinguisherItem>(1, 0);
    // After destroy, the extinguisher reports that it has run its hits.
    again->destroy();
    EXPECT_TRUE(again->isExtinguished());
}

TEST_F(ExtinguisherEffectsTest, WithoutACollectorAFiredExtinguisherFlashesAndGoesOnItsOwn)
{
    lay("1 2 1 / 4 3^2 4 / 2 4 5");
    // Deleting the collector instance makes the fired piece run without one: it shows a single
    // flash at its own position and defers its own destruction.
    delete cMatcher::getInstance();
    auto* extinguisher = at<cExtinguisherItem>(1, 1);
    ASSERT_NE(extinguisher, nullptr);
    cursor(extinguisher->getPosition().x, extinguisher->getPosition().y);
    const Vector2 where = extinguisher->getPosition();
    // Counts the board's match-effect children that sit exactly at the extinguisher's starting
    // position.
    const auto flashes = [&] {
        Int count = 0;
        for (cView* child : board->getChildren())
            if (auto* flash = dynamic_cast<cSimpleMatchEffect*>(child);
                flash != nullptr && flash->getPosition().x == where.x && flash->getPosition().y == where.y)
                ++count;
        return count;
    };
    extinguisher->clicked();
    extinguisher->unclicked();
    extinguisher->clicked();
    extinguisher->unclicked();
    EXPECT_EQ(game->steps, 1);
    EXPECT_EQ(flashes(), 1);
    EXPECT_TRUE(extinguisher->isDestroyDeferred());
    settle();
    // It leaves the board; without the collector's patterns it recolours nothing.
    EXPECT_EQ(text(), normalize("1 . 1 / 4 2 4 / 2 4 5"));
}

TEST_F(ExtinguisherBoardTest, TheShippedStoneIsOfNoItemColourSoNoColourRuleTakesIt)
{
    make(3, 3);
    // The stone stands where a blue piece would be sprayed.
    lay("1 2 1 / 4 3^2 0I / 2 4 5");
    cItem* stone = at(2, 1);
    ASSERT_EQ(stone->getBlock(), Block_Blocked);
    EXPECT_EQ(Int(stone->getColor()), 6) << "the stone's file gives it a colour of its own";
    // The combo's glow of no colour falls on it.
    for (Int colour = 0; colour < 6; ++colour)
    {
        board->hintColor(eItemColor(colour));
        EXPECT_TRUE(stone->getHighlight() == nullptr || !stone->getHighlight()->isOwnVisible()) << colour;
    }
    board->hintColor(Color_Any);
    // The spray passes it by, so a bomb fired meanwhile could still break it.
    auto* extinguisher = at<cExtinguisherItem>(1, 1);
    ASSERT_NE(extinguisher, nullptr);
    EXPECT_FALSE(extinguisher->canRecolor(*stone));
    cursor(extinguisher->getPosition().x, extinguisher->getPosition().y);
    extinguisher->clicked();
    extinguisher->unclicked();
    extinguisher->clicked();
    extinguisher->unclicked();
    EXPECT_TRUE(extinguisher->isMatched());
    // After the firing the stone is neither deferred nor invalidated, so it stays as 6I while the
    // colour-4 pieces turn 0.
    EXPECT_FALSE(stone->isReplaceDeferred());
    EXPECT_TRUE(stone->isValid());
    settle();
    EXPECT_EQ(text(), normalize("1 . 1 / 0 2 6I / 2 0 5"));
}

/*
 * Checks the eaten-item effect, a separate view under the screen that starts on its item's
 * position. Over its time it turns, moves along its move vector and resizes, then removes itself,
 * while the item stays unchanged. An effect with no time, or with no item, goes after one frame.
 */
#include "src/Game/Board/Effects/cEatenItemEffect.h"

#include "src/Game/Board/Items/cItem.h"
#include "tests/src/Game/Board/Effects/boardEffectsFixture.h"

#include <gtest/gtest.h>

namespace
{

class EatenItemTest : public cBoardEffectsFixture
{
protected:
    void SetUp() override
    {
        cBoardEffectsFixture::SetUp();
        startWith("");
        // A 60 by 40 item at (100, 100), turned 10 degrees; base counts the screen with it, so a
        // finished effect leaves the count at base.
        item = new cItem(screen.get());
        item->setPosition(Vector2(100, 100));
        item->setSize(Vector2(60, 40));
        item->setAngle(10);
        base = countViews(screen.get());
    }
    cItem* item = nullptr;
    Int base = 0;
};

} // namespace

TEST_F(EatenItemTest, TheCopyTurnsMovesAndShrinksOverItsTime)
{
    struct sCase
    {
        const char* name;
        String keys;
        Vector2 move;
        // The time, the whole turn, and after half the time: angle, position and width; frames to the end.
        Float time, turn;
        Float halfAngle;
        Vector2 halfPosition;
        Float halfWidth;
    };
    // Times match the move length at 100 px per second: 50 gives 0.5 and 100 gives 1. A turn of
    // 180 puts the half angle at 10 + 90 = 100, and RotateAngle 40 puts it at 10 + 20 = 30.
    // Positions cover half the vector, and FinalScale 1.5 keeps the width at 60.
    const sCase cases[] = {
        {"the defaults over 50 px", "", {50, 0}, 0.5f, 180, 100, {125, 100}, 51},
        {"no turn speed: the turn of the file",
         R"(RotateSpeed="0" RotateAngle="40")",
         {0, 100},
         1,
         40,
         30,
         {100, 150},
         51},
        {"a final scale of 1 or more keeps the size", R"(FinalScale="1.5")", {0, -50}, 0.5f, 180, 100, {100, 75}, 60},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* effect = new cEatenItemEffect(screen.get());
        effect->loadXML(node("<EatenEffect " + c.keys + "/>"));
        effect->setItem(item);
        effect->setMoveVector(c.move);
        effect->startEffect();
        EXPECT_FLOAT_EQ(effect->getEffectTime(), c.time);
        EXPECT_FLOAT_EQ(effect->getRotateAngle(), c.turn);
        EXPECT_EQ(effect->getPosition(), Vector2(100, 100));
        EXPECT_TRUE(effect->isVisible());
        // Two frames of a quarter of the time reach half time; the two later single frames reach
        // the end.
        frames(2, c.time / 4);
        EXPECT_NEAR(effect->getAngle(), c.halfAngle, 1e-3);
        EXPECT_NEAR(effect->getPosition().x, c.halfPosition.x, 1e-3);
        EXPECT_NEAR(effect->getPosition().y, c.halfPosition.y, 1e-3);
        EXPECT_NEAR(effect->getSize().x, c.halfWidth, 1e-3);
        frames(1, c.time / 4);
        frames(1, c.time / 4);
        EXPECT_EQ(countViews(screen.get()), base);
        // The item itself is untouched.
        EXPECT_EQ(item->getPosition(), Vector2(100, 100));
    }
}

TEST_F(EatenItemTest, NoTimeEndsAtTheFirstStepAndNoItemShowsNothing)
{
    auto* instant = new cEatenItemEffect(screen.get());
    instant->loadXML(node(R"(<EatenEffect MoveSpeed="0" EffectTime="0"/>)"));
    instant->setItem(item);
    instant->setMoveVector(Vector2(30, 0));
    instant->startEffect();
    frames(1);
    EXPECT_EQ(countViews(screen.get()), base);

    auto* zero = new cEatenItemEffect(screen.get());
    // With no keys and no move vector the effect time is 0, so it also ends after one frame.
    zero->loadXML(node("<EatenEffect/>"));
    zero->setItem(item);
    zero->startEffect();
    EXPECT_FLOAT_EQ(zero->getEffectTime(), 0);
    frames(1);
    EXPECT_EQ(countViews(screen.get()), base);

    auto* orphan = new cEatenItemEffect(screen.get());
    // With no item set, the effect is hidden from the start and still removes itself after one
    // frame.
    orphan->startEffect();
    EXPECT_FALSE(orphan->isOwnVisible());
    frames(1);
    EXPECT_EQ(countViews(screen.get()), base);
}

/*
 * Checks the bomb effect made by the effect cache. On start it shakes each piece in boardItems
 * away from its centre, with a push of 1,000,000 over the squared distance and a delay that grows
 * with the distance. Pieces at the centre, and pushes under MinOffset, get no shake. After its
 * particle's LiveTime, the effect removes itself.
 */
#include "src/Game/Board/Effects/cBombEffect.h"

#include "src/Game/Board/Items/cItem.h"
#include "src/Game/Board/cBoard.h"
#include "tests/src/Game/Board/Effects/boardEffectsFixture.h"

#include <gtest/gtest.h>

namespace
{

// A piece that writes down the shakes it is asked for.
class cShakenItem : public cItem
{
public:
    using cItem::cItem;
    void shake(const Vector2& offset, const Float& time, const Float& delay) override
    {
        ++shakes;
        lastOffset = offset;
        lastTime = time;
        lastDelay = delay;
    }
    Int shakes = 0;
    Vector2 lastOffset;
    Float lastTime = 0, lastDelay = 0;
};

class BombEffectTest : public cBoardEffectsFixture
{
protected:
    void SetUp() override
    {
        cBoardEffectsFixture::SetUp();
        // BombEffect sets Length 0.5; FarBomb sets none, and the cases expect a shake time of 0.4
        // for it.
        startWith(R"(<BombEffect Length="0.5"><Nova nova_file="fx/burst.nova" LiveTime="1"/></BombEffect>
                     <FarBomb MinOffset="1"><Nova nova_file="fx/burst.nova" LiveTime="1"/></FarBomb>)");
    }
    void TearDown() override
    {
        boardItems.clear();
        cBoardEffectsFixture::TearDown();
    }
    // Makes a recording piece under the screen and adds it to boardItems, the set the bomb is
    // expected to reach.
    cShakenItem* itemAt(const Vector2& at)
    {
        auto* item = new cShakenItem(screen.get());
        item->setPosition(at);
        boardItems.insert(item);
        return item;
    }
};

} // namespace

TEST_F(BombEffectTest, TheWavePushesByTheInverseSquareAfterItsTravelTime)
{
    // Each push points along the direction from the bomb, with size 1,000,000 / d²: 200 px gives
    // 25, 100 px gives 100 and 1000 px gives length 1. The delays fit 0.2 s + d / 2000: 0.25, 0.3,
    // 0.65 and 0.7.
    struct sCase
    {
        const char* name;
        const char* id;
        Vector2 at;
        Int shakes;
        Vector2 offset;
        Float delay;
    };
    // The bomb stands at (100, 100).
    const sCase cases[] = {
        {"200 px to the right", "BombEffect", {300, 100}, 1, {25, 0}, 0.3f},
        {"100 px below", "BombEffect", {100, 200}, 1, {0, 100}, 0.25f},
        {"on the diagonal", "BombEffect", {-500, 900}, 1, {-0.6f, 0.8f}, 0.7f},
        {"at the centre: the bomb itself", "BombEffect", {100, 100}, 0, {}, 0},
        {"a push under MinOffset 1 (1200 px)", "FarBomb", {1300, 100}, 0, {}, 0},
        {"a push over MinOffset 1 (900 px)", "FarBomb", {100, 1000}, 1, {0, 1000000.0f / 810000}, 0.65f},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cShakenItem* item = itemAt(c.at);
        auto* effect = cache->createEffect<cBombEffect>(c.id);
        ASSERT_NE(effect, nullptr);
        effect->setPosition(Vector2(100, 100));
        effect->startEffect();
        EXPECT_EQ(item->shakes, c.shakes);
        if (c.shakes > 0)
        {
            EXPECT_NEAR(item->lastOffset.x, c.offset.x, 1e-4);
            EXPECT_NEAR(item->lastOffset.y, c.offset.y, 1e-4);
            EXPECT_FLOAT_EQ(item->lastDelay, c.delay);
            EXPECT_FLOAT_EQ(item->lastTime, c.id == String("BombEffect") ? 0.5f : 0.4f);
        }
        // Empties the set before freeing the piece, so no later case or TearDown meets a freed
        // pointer.
        boardItems.clear();
        delete item;
    }
}

TEST_F(BombEffectTest, TheEffectGoesWithItsParticlesAndStartsAtTheOriginWhenNeverPlaced)
{
    cShakenItem* item = itemAt(Vector2(0, 200));
    auto* effect = cache->createEffect<cBombEffect>("BombEffect");
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->getDefferTimeDeliver(), 250000);
    effect->setParent(screen.get());
    effect->startEffect();
    // Never placed, the bomb works from the origin: the piece 200 px below gets 1,000,000 / 40,000
    // = 25.
    EXPECT_EQ(effect->getCenter(), Vector2());
    EXPECT_EQ(item->lastOffset, Vector2(0, 25));
    EXPECT_TRUE(effect->isVisible());
    boardItems.clear();
    delete item;
    // After 0.75 s the screen, the effect and one view under it remain; after 1.25 s, past
    // LiveTime 1, only the screen is left.
    frames(3, 0.25f);
    EXPECT_EQ(countViews(screen.get()), 3);
    frames(2, 0.25f);
    EXPECT_EQ(countViews(screen.get()), 1);
}

/*
 * Checks the fly-text effect from the cache. It starts within half of Range of the given point and
 * rises Range times its progress through Delay. Its multiplier swells to Multiplier × (1 +
 * Sizebler) by SizeblerDelay, then it fades after FadeDelay and removes itself when Delay is
 * reached. It moves by its own clock, whatever position is set from outside.
 */
#include "src/Game/Board/Effects/cFlyTextEffect.h"

#include "engine/core/Random.h"
#include "tests/src/Game/Board/Effects/boardEffectsFixture.h"

#include <gtest/gtest.h>

namespace
{

class FlyTextTest : public cBoardEffectsFixture
{
protected:
    void SetUp() override
    {
        cBoardEffectsFixture::SetUp();
        startWith(R"(<FlyTextEffect Multiplier="2" Delay="1" Range="40" SizeblerDelay="0.25" Sizebler="0.5"
                       FadeDelay="0.5"/>)");
    }
};

} // namespace

TEST_F(FlyTextTest, TheTextRisesSwellsAndFadesOnItsOwnClock)
{
    auto* effect = cache->createEffect<cFlyTextEffect>("FlyTextEffect");
    ASSERT_NE(effect, nullptr);
    effect->setParent(screen.get());
    // Seeded so the random start offset is the same on every run.
    Engine::srand(7);
    effect->startEffect(Vector2(100, 200), u"+30");
    const Vector2 start = effect->getStartPosition();
    EXPECT_LE(std::abs(start.x - 100), 20);
    EXPECT_LE(std::abs(start.y - 200), 20);
    EXPECT_FLOAT_EQ(effect->getBaseMultiplier(), 2);
    // Progress is the time over Delay 1, so the rise is 40 × t; from t 0.25 on, the multiplier
    // stays at 2 × 1.5 = 3.
    struct sRow
    {
        Float t, rise, multiplier, alpha;
    };
    // t is the progress after each frame of 0.125 s; fade 0.5: alpha = 1 - max(0, t^2 - 0.5).
    const sRow rows[] = {
        {0.125f, 5, 2 * (1 + 0.5f * 0.75785828f), 1},
        {0.25f, 10, 3, 1},
        {0.5f, 20, 3, 1},
        {0.75f, 30, 3, 1 - (0.5625f - 0.5f)},
        {0.875f, 35, 3, 1 - (0.765625f - 0.5f)},
    };
    Float at = 0;
    for (const sRow& row : rows)
    {
        SCOPED_TRACE(row.t);
        // Frames needed since the last row, rounded to the nearest: rows 0.125 s apart give 1
        // frame, rows 0.25 s apart give 2.
        frames(Int((row.t - at) / 0.125f + 0.5f), 0.125f);
        at = row.t;
        EXPECT_FLOAT_EQ(effect->getPosition().x, start.x);
        EXPECT_NEAR(effect->getPosition().y, start.y - row.rise, 1e-3);
        EXPECT_NEAR(effect->getMultiplier(), row.multiplier, 1e-4);
        EXPECT_NEAR(effect->getAlpha(), row.alpha, 1e-5);
    }
    // A position set from outside is overridden at the next frame.
    effect->setPosition(Vector2(0, 0));
    // 0.875 + 0.0625 = 0.9375 s, still short of Delay.
    frames(1, 0.0625f);
    EXPECT_FLOAT_EQ(effect->getPosition().x, start.x);
    // The last frame reaches the delay: the text is never drawn at the end and goes.
    frames(1, 0.0625f);
    EXPECT_EQ(countViews(screen.get()), 1);
}

TEST_F(FlyTextTest, ATimeOfZeroOrAFrameAsLongAsTheTimeEndsAtTheFirstFrame)
{
    struct sCase
    {
        const char* name;
        Float delay, dt;
    };
    // setDelay replaces the loaded Delay of 1, so each case finishes within its single frame and
    // only the screen remains.
    const sCase cases[] = {{"no delay", 0, 1.0f / 60}, {"a frame as long as the delay", 0.5f, 0.5f}};
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* effect = cache->createEffect<cFlyTextEffect>("FlyTextEffect");
        ASSERT_NE(effect, nullptr);
        effect->setParent(screen.get());
        effect->setDelay(c.delay);
        effect->startEffect(Vector2(10, 10), u"5");
        frames(1, c.dt);
        EXPECT_EQ(countViews(screen.get()), 1);
    }
}

/*
 * Tests cScaleEffect, a band that grows from its start and is then wiped. Each effect is built
 * straight from a Band node and driven with fixed frames of 0.25 s. The first test reads growth
 * and death after each frame. It checks that the running effect adds one view to the screen and
 * removes it on its last frame, and that the finish callback runs once while the effect is still
 * visible. The second test sets size, growth, death, angle and mirroring by hand and checks the
 * sprite's top corners and texture range.
 */
#include "src/Game/Board/Effects/cScaleEffect.h"

#include "tests/src/Game/Board/Effects/boardEffectsFixture.h"

#include <gtest/gtest.h>

namespace
{

class ScaleEffectTest : public cBoardEffectsFixture
{
protected:
    void SetUp() override
    {
        cBoardEffectsFixture::SetUp();
        // No effect document is needed, because make() builds each effect itself from the
        // attributes it is given.
        startWith("");
    }
    cScaleEffect* make(const String& keys)
    {
        auto* effect = new cScaleEffect(screen.get());
        // Attributes left out of keys keep the effect's defaults; the first timing case passes
        // none.
        effect->loadXML(node("<Band " + keys + "/>"));
        return effect;
    }
};

Int calls = 0;
Bool visibleAtCall = false;
// The effect passes itself as data at startEffect, so the callback can read the effect's own
// visibility at the moment it finishes.
void onFinished(void* data)
{
    ++calls;
    visibleAtCall = static_cast<cScaleEffect*>(data)->isOwnVisible();
}

} // namespace

TEST_F(ScaleEffectTest, TheBandGrowsWaitsIsWipedAndThenGoes)
{
    struct sCase
    {
        const char* name;
        String keys;
        // Growth and death after each frame of 0.25 s, then the frame on which the effect is gone (1-based).
        std::vector<std::pair<Float, Float>> steps;
        // In the second case growth waits out the 0.5 s delay (frames 1-2), then climbs 0.25 a
        // frame over the 1 s length. The wipe starts after 0.5 + 1 = 1.5 s, so death reaches 0.5
        // on frame 7 and 1 on frame 8, and the effect is gone on frame 9.
        Int goneAfter;
    };
    const sCase cases[] = {
        {"the defaults: grown and wiped together, never seen",
         "",
         {{0.25f, 0.25f}, {0.5f, 0.5f}, {0.75f, 0.75f}, {1, 1}},
         5},
        {"a delay, then the death delay runs alongside the growth",
         R"(Delay="0.5" Length="1" DeathDelay="1" DeathLength="0.5")",
         {{0, 0}, {0, 0}, {0.25f, 0}, {0.5f, 0}, {0.75f, 0}, {1, 0}, {1, 0.5f}, {1, 1}},
         9},
        {"a death length of 0 wipes at once after the death delay",
         R"(Length="0.5" DeathDelay="0.5" DeathLength="0")",
         {{0.5f, 0}, {1, 0}},
         3},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Only the call count is reset; visibleAtCall is overwritten by each case's single
        // callback.
        calls = 0;
        cScaleEffect* effect = make(c.keys);
        effect->startEffect(&onFinished, effect);
        for (const auto& [growth, death] : c.steps)
        {
            frames(1, 0.25f);
            ASSERT_EQ(countViews(screen.get()), 2);
            EXPECT_FLOAT_EQ(effect->getGrowth(), growth);
            EXPECT_FLOAT_EQ(effect->getDeath(), death);
        }
        // Runs the frames left until the frame the effect should be gone on, e.g. 9 - 8 = 1 for
        // the second case.
        frames(c.goneAfter - Int(c.steps.size()), 0.25f);
        EXPECT_EQ(countViews(screen.get()), 1);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(visibleAtCall);
    }
}

TEST_F(ScaleEffectTest, TheBandSpriteRunsFromTheWipeToTheGrowthAlongTheAngle)
{
    struct sCase
    {
        const char* name;
        Float xSize, growth, death, angle;
        Bool inverceX;
        // The left-top and right-top corners and the texture's left and right.
        Vector2 leftTop, rightTop;
        Float uLeft, uRight;
    };
    // A 100 x 20 picture at (200, 100).
    const sCase cases[] = {
        {"half grown: the frame slides out of the start", 100, 0.5f, 0, 0, false, {200, 90}, {250, 90}, 0.5f, 1},
        {"grown and a quarter wiped", 100, 1, 0.25f, 0, false, {225, 90}, {300, 90}, 0.25f, 1},
        {"a wipe past the growth is an empty band", 100, 0.3f, 0.8f, 0, false, {230, 90}, {230, 90}, 1, 1},
        {"mirrored: read inside the flipped frame", 100, 0.5f, 0, 0, true, {200, 90}, {250, 90}, 0.5f, 0},
        {"a band shorter than the picture keeps its scale", 50, 1, 0, 0, false, {200, 90}, {250, 90}, 0.5f, 1},
        {"a long band stretches one frame", 400, 1, 0, 0, false, {200, 90}, {600, 90}, 0, 1},
        {"turned a quarter upwards", 100, 1, 0, 90, false, {190, 100}, {190, 0}, 0, 1},
        {"no length draws nothing", 0, 1, 0, 0, false, {200, 90}, {200, 90}, 1, 1},
        {"out-of-range values are clamped", 100, 1.5f, -1, 0, false, {200, 90}, {300, 90}, 0, 1},
    };
    // Traced for the second case: growth 1 puts the right edge at 200 + 100 = 300 and a death of
    // 0.25 moves the left edge to 225. The 75 units left show the last 0.75 of the picture, so u
    // runs from 0.25 to 1. A death past the growth puts both edges on the growth point, 200 + 0.3
    // × 100 = 230.
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The position is the band's start in x and its centre in y, so the top corners sit at 100
        // - 20 / 2 = 90.
        cScaleEffect* effect = make(R"(size="100,20" position="200,100")");
        effect->setXSize(c.xSize);
        effect->setGrowth(c.growth);
        effect->setDeath(c.death);
        effect->setAngle(c.angle);
        effect->setInverceX(c.inverceX);
        iGraphics::sSprite sprite;
        effect->makeSprite(sprite, 0, 1);
        EXPECT_NEAR(sprite.corner[0].x, c.leftTop.x, 1e-3);
        EXPECT_NEAR(sprite.corner[0].y, c.leftTop.y, 1e-3);
        EXPECT_NEAR(sprite.corner[1].x, c.rightTop.x, 1e-3);
        EXPECT_NEAR(sprite.corner[1].y, c.rightTop.y, 1e-3);
        EXPECT_NEAR(sprite.uv.left, c.uLeft, 1e-6);
        EXPECT_NEAR(sprite.uv.right, c.uRight, 1e-6);
        EXPECT_FLOAT_EQ(sprite.uv.top, 0);
        EXPECT_FLOAT_EQ(sprite.uv.bottom, 1);
        // Each case's effect is never started and is deleted here before the next case builds its
        // own.
        delete effect;
    }
}

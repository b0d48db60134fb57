/*
 * Checks the small math helpers against fixed values: sign, the approximate inverse square root,
 * normalize, offsetQuad and keepInside.
 */
#include "engine/core/MathUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(MathUtils, Sign)
{
    const Float nan = std::numeric_limits<Float>::quiet_NaN();
    // Both zeros and not-a-number give 0, not plus or minus one.
    const std::pair<Float, Float> cases[] = {{3.5f, 1}, {-0.001f, -1}, {0.0f, 0}, {-0.0f, 0}, {nan, 0}};
    for (auto [x, expected] : cases)
        EXPECT_EQ(sign(x), expected) << x;
}

// invSqrt is an approximation: exact at 1, 4 and 0.25, off in the sixth decimal place elsewhere,
// and finite at zero, about 3e19.
TEST(MathUtils, InvSqrtReferenceValues)
{
    EXPECT_EQ(invSqrt(1), 1.0f);
    EXPECT_EQ(invSqrt(4), 0.5f);
    EXPECT_EQ(invSqrt(0.25f), 2.0f);
    EXPECT_NEAR(invSqrt(2), 0.707104f, 1e-6f);
    EXPECT_NEAR(invSqrt(100), 0.099998f, 1e-6f);
    EXPECT_NEAR(invSqrt(10), 0.316212f, 1e-6f);
    Float zero = invSqrt(0);
    EXPECT_TRUE(std::isfinite(zero));
    EXPECT_NEAR(zero, 3.05e19f, 0.01e19f);
    // Growing by 1.37 from 0.001 to below 1e6 checks about 66 values over nine decades against a
    // relative error of 1e-4.
    for (Float x = 0.001f; x < 1e6f; x *= 1.37f)
        EXPECT_NEAR(invSqrt(x) * std::sqrt(x), 1.0f, 1e-4f) << x;
}

TEST(MathUtils, NormalizeAndOffsetQuad)
{
    Vector2 v(3, 4);
    normalize(v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    Vector2 zero;
    normalize(zero); // stays zero rather than turning into not-a-number
    EXPECT_EQ(zero, Vector2());

    Vector3 quad[4] = {{0, 0, 1}, {1, 0, 2}, {1, 1, 3}, {0, 1, 4}};
    Vector3 same[4] = {quad[0], quad[1], quad[2], quad[3]};
    offsetQuad(quad, 0, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(quad[i], same[i]);
    // Only x and y move; z keeps each corner's depth.
    offsetQuad(quad, 2.5f, -1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(quad[i], Vector3(same[i].x + 2.5f, same[i].y - 1, same[i].z));
}

TEST(MathUtils, KeepInsideMovesASpanTheLeastThatKeepsItWithinTheScreen)
{
    struct sCase
    {
        Float centre, extent, screen, expected;
    };
    // keepInside works with half the extent: 96 gives 48, so a centre of 780 reaches 828, past
    // 800, and moves to 800 - 48 = 752; a span as wide as the screen or wider goes to its middle,
    // 800 / 2 = 400.
    const sCase cases[] = {
        {400, 96, 800, 400},   // inside: stays
        {48, 96, 800, 48},     // touching the start: stays
        {16, 96, 800, 48},     // past the start: moved to touch it
        {-100, 96, 800, 48},   // wholly before it
        {780, 96, 800, 752},   // past the end
        {752, 96, 800, 752},   // touching the end: stays
        {100, 800, 800, 400},  // as wide as the screen: centred
        {100, 1000, 800, 400}, // wider: centred
    };
    for (const sCase& c : cases)
        EXPECT_FLOAT_EQ(keepInside(c.centre, c.extent, c.screen), c.expected)
            << c.centre << " " << c.extent << " " << c.screen;
}

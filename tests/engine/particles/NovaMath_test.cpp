// The particle library's mathematics: matrices, quaternions, the noise integral and the random generator.
#include "engine/particles/CParticleRandom.h"
#include "engine/particles/Matrix34.h"
#include "engine/particles/NoiseIntegral.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace NovaParticles;

namespace
{

Matrix34 Sample()
{
    Matrix34 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m.m[r][c] = static_cast<float>(r * 4 + c + 1);
    return m;
}

void Apply(const Matrix34& m, const float p[3], float out[3])
{
    for (int r = 0; r < 3; ++r)
        out[r] = m.m[r][0] * p[0] + m.m[r][1] * p[1] + m.m[r][2] * p[2] + m.m[r][3];
}

} // namespace

TEST(Matrix34, MultiplyAppliesTheFirstFactorFirst)
{
    Matrix34 identity, product;
    MatrixIdentity(&identity);
    const Matrix34 sample = Sample();
    MatrixMultiply(&identity, &sample, &product);
    EXPECT_EQ(std::memcmp(&product, &sample, sizeof product), 0);
    MatrixMultiply(&sample, &identity, &product);
    EXPECT_EQ(std::memcmp(&product, &sample, sizeof product), 0);

    // m scales x by 2; a moves by (1, 0, 0): a·m takes (1, 1, 1) to (3, 1, 1).
    Matrix34 m = identity, a = identity;
    MatrixScale(&m, 2, 1, 1, 1);
    MatrixTranslate(&a, 1, 0, 0);
    MatrixMultiply(&m, &a, &product);
    const float p[3] = {1, 1, 1};
    float q[3];
    Apply(product, p, q);
    EXPECT_EQ(q[0], 3.0f);
    EXPECT_EQ(q[1], 1.0f);

    Matrix34 scaled = sample;
    MatrixScale(&scaled, 2, 3, 4, 0);
    EXPECT_EQ(scaled.m[1][0], 10.0f);
    EXPECT_EQ(scaled.m[1][1], 18.0f);
    EXPECT_EQ(scaled.m[1][2], 28.0f);
    EXPECT_EQ(scaled.m[1][3], 0.0f);
    MatrixZero(&scaled);
    EXPECT_FALSE(IsIdentityBits(&scaled));
    EXPECT_TRUE(IsIdentityBits(&identity));
}

TEST(Matrix34, QuaternionsTurnAboutTheirAxis)
{
    const AxisAngle quarter = {1.5707964f, 0, 0, 1};
    Quaternion q;
    AxisAngleToQuaternion(&quarter, &q);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-6f);
    Matrix34 m;
    QuaternionToMatrix(&q, &m);
    const float x[3] = {1, 0, 0};
    float turned[3];
    Apply(m, x, turned);
    EXPECT_NEAR(turned[0], 0.0f, 1e-6f);
    EXPECT_NEAR(turned[1], 1.0f, 1e-6f);
    EXPECT_EQ(m.m[0][3], 0.0f);
}

TEST(NoiseIntegral, BuildingTheTablesUsesTheEnginesGeneratorFromSeed548485)
{
    // The 1,024th draw from seed 548485, worked out from the recurrence.
    const int draw1024 = 3793;
    if (!NoiseTablesBuilt())
    {
        Engine::srand(1);
        (void)noiseIntegral(0.0f, 0.0f);
        EXPECT_TRUE(NoiseTablesBuilt());
        EXPECT_EQ(Engine::rand(), draw1024);
    }
    else
    {
        // An earlier test of this process built them; the seed and the count of draws still give that value.
        Engine::srand(548485);
        for (int i = 0; i < 1023; ++i)
            Engine::rand();
        EXPECT_EQ(Engine::rand(), draw1024);
    }
    // The gradients lie in [-1, 1) in steps of 1/512.
    for (int k = 0; k < 512; ++k)
    {
        const float g = NoiseGradient(k);
        EXPECT_GE(g, -1.0f);
        EXPECT_LT(g, 1.0f);
        EXPECT_EQ(g * 512.0f, std::floor(g * 512.0f));
    }
}

TEST(NoiseIntegral, SymmetricZeroWidthAndWholeCells)
{
    EXPECT_EQ(noiseIntegral(3.25f, 3.25f), 0.0f);
    EXPECT_EQ(noiseIntegral(1.2f, 7.9f), noiseIntegral(7.9f, 1.2f));
    // From 5 to 6 is the whole cell 10005.
    const float g0 = NoiseGradient(10005);
    const float g1 = NoiseGradient(10006);
    EXPECT_NEAR(noiseIntegral(5.0f, 6.0f), 0.15f * (g0 - g1), 1e-6f);
    // Spans over several cells add up their parts.
    EXPECT_NEAR(noiseIntegral(5.5f, 8.25f),
                noiseIntegral(5.5f, 6.0f) + noiseIntegral(6.0f, 7.0f) + noiseIntegral(7.0f, 8.0f) +
                    noiseIntegral(8.0f, 8.25f),
                1e-5f);
    EXPECT_EQ(noiseIntegral(0.0f, INFINITY), 0.0f);
}

TEST(CParticleRandom, OutputsFollowTheRecurrence)
{
    // Seed 12345 with the cursors at 0 and 1: the ring starts 0xEE720CDC, 0x3E563B54, 0x2A321574 and the
    // first outputs are those of the recurrence worked out step by step.
    CParticleRandom random;
    random.InitWithClock(12345);
    const std::uint32_t expected[] = {1606992877u, 1029996137u, 2342447353u, 3473708685u};
    for (std::uint32_t value : expected)
        EXPECT_EQ(random.Next(), value);
    for (int i = 4; i < 16; ++i)
        random.Next();
    // Past the cursor wrap.
    const std::uint32_t later[] = {4003588034u, 1223765193u, 4061817093u, 3220491526u};
    for (std::uint32_t value : later)
        EXPECT_EQ(random.Next(), value);

    CParticleRandom again;
    again.InitWithClock(12345);
    EXPECT_EQ(again.Next(), expected[0]);
    EXPECT_FLOAT_EQ(again.NextUnit(), 1029996137.0f / 4294967295.0f);
}

TEST(CParticleRandom, VariationsStayInTheirBounds)
{
    GetParticleRandom().InitWithClock(99);
    for (int i = 0; i < 2000; ++i)
    {
        const float half = Vary(10.0f, 0.5f);
        EXPECT_GE(half, 5.0f);
        EXPECT_LE(half, 15.0f);
        const float wide = Vary(10.0f, 2.0f);
        EXPECT_GE(wide, 0.0f);
        EXPECT_LE(wide, 40.0f);
        EXPECT_LE(VaryKeepSign(-3.0f, 0.5f), 0.0f);
        const float unit = GetParticleRandom().NextUnit();
        EXPECT_GE(unit, 0.0f);
        EXPECT_LE(unit, 1.0f);
    }
    // No draw without a variation.
    CParticleRandom copy = GetParticleRandom();
    EXPECT_EQ(VaryKeepSign(4.0f, 0.0f), 4.0f);
    EXPECT_EQ(GetParticleRandom().Next(), copy.Next());
}

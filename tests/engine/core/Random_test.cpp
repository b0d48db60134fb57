#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Random, ClassicSequence)
{
    // The classic generator's sequence from seed 1, the same on every platform.
    Engine::srand(1);
    std::vector<Int> values;
    for (int i = 0; i < 5; ++i)
        values.push_back(Engine::rand());
    EXPECT_EQ(values, (std::vector<Int>{41, 18467, 6334, 26500, 19169}));

    Engine::srand(12345);
    Int first = Engine::rand();
    Engine::srand(12345);
    EXPECT_EQ(Engine::rand(), first);
    for (int i = 0; i < 10000; ++i)
    {
        Int value = Engine::rand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, Engine::randMax);
    }
}

TEST(Random, RandomRange)
{
    // A positive seed reseeds: rand() is then 41, 18467, ...
    EXPECT_FLOAT_EQ(randomRange(0, 32767, 1), 41);
    EXPECT_FLOAT_EQ(randomRange(10, 20, 0), 10 + 18467 * 10.0f / 32767);
    // The order of the bounds does not matter.
    for (int i = 0; i < 1000; ++i)
    {
        Float value = randomRange(5, -5, 0);
        ASSERT_GE(value, -5);
        ASSERT_LE(value, 5);
    }
    Engine::srand(1);
    EXPECT_EQ(randomRange(-3, 3, -7), -3 + 41 * 6.0f / 32767); // a seed of 0 or below does not reseed
}

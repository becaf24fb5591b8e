// SPDX-License-Identifier: MIT
#include "random/shared_seed_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "tests/unit/extended_values.h"

#include "random/distribution_generators.h"

using namespace kalmir;

namespace {

static_assert(SharedSeedEngine::min() == std::minstd_rand0::min());
static_assert(SharedSeedEngine::max() == std::minstd_rand0::max());

// States of every kind: the smallest, the largest below the modulus, a clock
// reading of today, and unreduced clock counts above the modulus.
constexpr std::uint32_t seeds[] = {1u, 42u, 2147483646u, 1766400000u, 2147483648u, 4294967295u};

TEST(SharedSeedEngine, ReturnsTheStatesOfTheStandardMinimalGenerator) {
    for (const std::uint32_t seed : seeds) {
        RandomGenerator::shared_seed = seed;
        std::minstd_rand0 reference(seed);
        SharedSeedEngine engine;
        for (int i = 0; i < 100000; ++i) {
            const auto expected = static_cast<std::uint32_t>(reference());
            ASSERT_EQ(engine(), expected) << "seed " << seed << " draw " << i;
            ASSERT_EQ(RandomGenerator::shared_seed, expected) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(SharedSeedEngine, TakesTheStepOfTheUnitDraw) {
    UniformGenerator uniform;
    SharedSeedEngine engine;
    for (const std::uint32_t seed : seeds) {
        RandomGenerator::shared_seed = seed;
        const extended draw = uniform.unit_draw();
        RandomGenerator::shared_seed = seed;
        EXPECT_EQ(widen(std::ldexp(static_cast<double>(engine()), -31)), draw) << seed;
    }
}

TEST(SharedSeedEngine, InterleavesWithTheGeneratorsOnOneState) {
    RandomGenerator::shared_seed = 1;
    std::minstd_rand0 reference(1);
    UniformGenerator uniform;
    ExponentialGenerator exponential(10.0f);
    for (int i = 0; i < 30; ++i) {
        const auto expected = static_cast<std::uint32_t>(reference());
        switch (i % 3) {
        case 0: EXPECT_EQ(SharedSeedEngine{}(), expected) << i; break;
        case 1:
            EXPECT_EQ(uniform.unit_draw(), widen(std::ldexp(static_cast<double>(expected), -31))) << i;
            break;
        default:
            exponential.next();  // one unit draw
            EXPECT_EQ(RandomGenerator::shared_seed, expected) << i;
        }
    }
}

TEST(SharedSeedEngine, DrivesTheStandardAlgorithmsAsTheMinimalGeneratorDoes) {
    for (const std::uint32_t seed : seeds) {
        std::vector<int> shuffled(1000);
        std::iota(shuffled.begin(), shuffled.end(), 0);
        std::vector<int> expected = shuffled;
        RandomGenerator::shared_seed = seed;
        std::shuffle(shuffled.begin(), shuffled.end(), SharedSeedEngine{});
        std::minstd_rand0 reference(seed);
        std::shuffle(expected.begin(), expected.end(), reference);
        EXPECT_EQ(shuffled, expected) << seed;

        std::normal_distribution<double> normal(5.0, 2.0);
        std::normal_distribution<double> reference_normal(5.0, 2.0);
        SharedSeedEngine engine;
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(normal(engine), reference_normal(reference)) << seed << " " << i;
        }
        EXPECT_EQ(engine(), reference()) << seed << ": the two took the same number of steps";
    }
}

}  // namespace

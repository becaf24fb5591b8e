// SPDX-License-Identifier: MIT
#include "random/random_generator.h"

#include <cmath>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "tests/unit/extended_values.h"

using namespace kalmir;

namespace {

// state * 2^-31, exact in a double.
extended exact_draw(std::uint32_t state) {
    return widen(std::ldexp(static_cast<double>(state), -31));
}

class UniformSource : public testing::Test {
protected:
    void SetUp() override { RandomGenerator::shared_seed = 1; }
};

TEST_F(UniformSource, HoldsTheGeneratorConstants) {
    const UniformGenerator g;
    EXPECT_EQ(g.modulus, 2147483647u);
    EXPECT_EQ(g.multiplier, 16807u);
    EXPECT_EQ(g.scale, std::ldexp(1.0f, -31));  // not 1 / (2^31 - 1)
}

TEST_F(UniformSource, StepsThroughTheLehmerSequence) {
    UniformGenerator g;
    for (const std::uint32_t state : {16807u, 282475249u, 1622650073u, 984943658u, 1144108930u}) {
        EXPECT_EQ(g.unit_draw(), exact_draw(state));
        EXPECT_EQ(RandomGenerator::shared_seed, state);
    }
    for (int step = 5; step < 10000; ++step) g.unit_draw();
    EXPECT_EQ(RandomGenerator::shared_seed, 1043618065u);
}

TEST_F(UniformSource, AgreesWithTheStandardMinimalGenerator) {
    for (const std::uint32_t seed : {1u, 42u, 2147483646u, 1766400000u}) {
        RandomGenerator::shared_seed = seed;
        std::minstd_rand0 reference(seed);
        UniformGenerator g;
        for (int i = 0; i < 1000000; ++i) {
            const auto expected = static_cast<std::uint32_t>(reference());
            ASSERT_EQ(g.unit_draw(), exact_draw(expected)) << "seed " << seed << " draw " << i;
        }
    }
}

TEST_F(UniformSource, DrawsLieStrictlyInsideTheUnitInterval) {
    UniformGenerator g;
    RandomGenerator::shared_seed = 1407677000;  // 16807^-1: the next state is 1
    EXPECT_EQ(g.unit_draw(), widen(0x1p-31));
    RandomGenerator::shared_seed = 739806647;  // the next state is 2^31 - 2
    EXPECT_EQ(g.unit_draw(), widen(1.0 - 0x1p-30));
}

TEST_F(UniformSource, TheFirstStepReducesAClockStateAboveTheModulus) {
    // The clock's count is stored unreduced, so the first product can be as
    // wide as 16807 * (2^32 - 1).
    UniformGenerator g;
    for (const std::uint32_t state : {2147483646u, 2147483648u, 3000000000u, 4294967293u, 4294967295u}) {
        RandomGenerator::shared_seed = state;
        const auto expected = static_cast<std::uint32_t>(16807u * std::uint64_t{state} % 2147483647u);
        EXPECT_EQ(g.unit_draw(), exact_draw(expected)) << state;
        EXPECT_EQ(RandomGenerator::shared_seed, expected) << state;
    }
}

TEST_F(UniformSource, AZeroStateStaysZero) {
    UniformGenerator g;
    for (const std::uint32_t state : {0u, 2147483647u, 4294967294u}) {
        RandomGenerator::shared_seed = state;
        EXPECT_EQ(g.unit_draw(), widen(0.0));
        EXPECT_EQ(g.unit_draw(), widen(0.0));
    }
}

TEST_F(UniformSource, AllObjectsDrawFromOneSequence) {
    UniformGenerator first;
    UniformGenerator second(2.0f, 10.0f);
    std::minstd_rand0 reference(1);
    for (int i = 0; i < 10; ++i) {
        UniformGenerator& g = i % 2 == 0 ? first : second;
        EXPECT_EQ(g.unit_draw(), exact_draw(static_cast<std::uint32_t>(reference())));
    }
    { const UniformGenerator made_and_destroyed; }
    EXPECT_EQ(first.unit_draw(), exact_draw(static_cast<std::uint32_t>(reference())));
}

TEST_F(UniformSource, UniformBoundsAreOrdered) {
    const UniformGenerator ascending(2.0f, 10.0f);
    const UniformGenerator descending(10.0f, 2.0f);
    const UniformGenerator standard;
    EXPECT_EQ(RandomGenerator::shared_seed, 1u) << "constructors do not draw";
    for (const UniformGenerator* g : {&ascending, &descending}) {
        EXPECT_EQ(g->lower, 2.0f);
        EXPECT_EQ(g->upper, 10.0f);
    }
    EXPECT_EQ(standard.lower, 0.0f);
    EXPECT_EQ(standard.upper, 10000.0f);
}

TEST_F(UniformSource, UniformDrawScalesTheUnitDraw) {
    UniformGenerator descending(10.0f, 2.0f);
    EXPECT_EQ(descending.next(), widen(2.0f) + widen(8.0f) * exact_draw(16807));  // about 2.0000626109540462
    RandomGenerator::shared_seed = 1;
    UniformGenerator standard;
    EXPECT_EQ(standard.next(), widen(10000.0f) * exact_draw(16807));  // about 0.07826369255781174

    UniformGenerator equal(3.5f, 3.5f);
    EXPECT_EQ(equal.next(), widen(3.5f));
    EXPECT_EQ(RandomGenerator::shared_seed, 282475249u) << "an equal-bounds draw still steps";
}

TEST(SeedForClock, AvoidsTheStatesThatWouldStayZero) {
    struct Case {
        std::time_t clock;
        std::uint32_t seed;
    };
    for (const Case c :
         {Case{1, 1u}, Case{1766400000, 1766400000u}, Case{2147483648, 2147483648u},
          Case{4294967295, 4294967295u},
          // multiples of 2^31 - 1 modulo 2^32 move on by one second
          Case{0, 1u}, Case{2147483647, 2147483648u}, Case{4294967294, 4294967295u}, Case{4294967296, 1u}}) {
        EXPECT_EQ(seed_for_clock(c.clock), c.seed) << c.clock;
    }
}

}  // namespace

// SPDX-License-Identifier: MIT
#include "random/distribution_generators.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tests/unit/extended_values.h"
#include "tests/unit/under_emulator.h"

using namespace kalmir;
using kalmir::testing_support::as_long_double;

namespace {

// EXPECT_NEAR in long double, which holds every extended value.
template <class Real>
testing::AssertionResult within(Real extended_actual, long double expected, long double tolerance) {
    const long double actual = as_long_double(extended_actual);
    if (std::fabs(actual - expected) <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << std::setprecision(21) << actual << " is not within " << tolerance << " of " << expected;
}

// The states the uniform source runs through from 1.
constexpr std::uint32_t state_after[] = {1u, 16807u, 282475249u, 1622650073u, 984943658u};

class DistributionGenerators : public testing::Test {
protected:
    void SetUp() override { RandomGenerator::shared_seed = 1; }
};

TEST_F(DistributionGenerators, ExponentialFromTheFirstThreeDraws) {
    ExponentialGenerator g(10.0f);
    for (const long double expected : {117.58011852L, 20.28461107L, 2.80236100L}) {
        EXPECT_TRUE(within(g.next(), expected, 5e-9L));
    }
    EXPECT_EQ(RandomGenerator::shared_seed, state_after[3]);  // one draw each
}

TEST_F(DistributionGenerators, ExponentialIsReturnedInExtendedPrecision) {
    // -mean * ln u is not rounded: the product needs more bits than a double.
    ExponentialGenerator g(10.0f);
    const extended v = g.next();
    EXPECT_NE(widen(to_double(v)), v);
    EXPECT_EQ(v, -widen(10.0f) * widen(std::log(std::ldexp(16807.0, -31))));
}

// States whose first variate comes out right only if the intermediate values
// stay in extended precision up to their one rounding; the values are the
// reference program's (tests/reference).
TEST(ExtendedPrecision, ShowsInTheVariatesFromTheseStates) {
    struct Case {
        const char* what;
        std::uint32_t state;
        std::function<extended()> draw;
        float variate;
    };
    const Case table[] = {
        // -10 ln u rounded through double would give 12.122003555297852.
        {"exponential(10)", 141738462u, [] { return ExponentialGenerator(10.0f).next(); },
         12.122002601623535f},
        {"erlang(10, 1)", 141738462u, [] { return ErlangGenerator(10.0f, 1).next(); }, 12.122002601623535f},
        // The same draw as the first of two stages of mean 5.
        {"erlang(10, 2)", 141738462u, [] { return ErlangGenerator(10.0f, 2).next(); }, 7.26312255859375f},
        // s = x x + y y rounded through double would be 0.292247832, not
        // 0.292247862.
        {"normal(0, 1)", 677137456u, [] { return NormalGenerator(0.0f, 1.0f).next(); }, 0.16114820539951324f},
    };
    for (const Case& c : table) {
        RandomGenerator::shared_seed = c.state;
        EXPECT_EQ(to_single(c.draw()), c.variate) << c.what;
    }
}

TEST_F(DistributionGenerators, ExponentialKeepsANegativeMean) {
    ExponentialGenerator g(-10.0f);
    EXPECT_TRUE(within(g.next(), -117.58011852L, 5e-9L));
}

TEST_F(DistributionGenerators, NormalRejectsAPairOutsideTheCircle) {
    // The first pair (x = -0.99998432, y = -0.73692441) has s = 1.543 and is
    // rejected; the second gives w = 1.6015922 and 2 w + 10.
    NormalGenerator g(10.0f, 2.0f);
    const extended v = g.next();
    EXPECT_TRUE(within(v, 13.2031844L, 5e-8L));
    EXPECT_EQ(RandomGenerator::shared_seed, state_after[4]);  // four unit draws

    const extended w = (v - widen(10.0f)) / widen(2.0f);  // exact here
    EXPECT_TRUE(within(w, 1.6015922L, 5e-8L));
    EXPECT_EQ(widen(to_single(w)), w);  // w is single precision
}

TEST_F(DistributionGenerators, NormalTakesAnEvenNumberOfDrawsEveryCall) {
    // Counted against the standard library's copy of the source: the second
    // coordinate of an accepted pair is never kept for the next call.
    NormalGenerator g(0.0f, 1.0f);
    std::minstd_rand0 reference(1);
    for (int call = 0; call < 1000; ++call) {
        g.next();
        int draws = 0;
        while (static_cast<std::uint32_t>(reference()) != RandomGenerator::shared_seed) {
            ++draws;
            ASSERT_LT(draws, 100) << "call " << call;
        }
        ++draws;
        EXPECT_EQ(draws % 2, 0) << "call " << call;
    }
}

TEST_F(DistributionGenerators, NormalMirrorsANegativeStandardDeviation) {
    NormalGenerator g(10.0f, -2.0f);
    EXPECT_TRUE(within(g.next(), 10.0L - (13.2031844L - 10.0L), 5e-8L));
}

struct ErlangCase {
    std::int16_t built_with;
    std::int16_t order;
    long double first_draw;
};

TEST_F(DistributionGenerators, ErlangSumsItsOrderOfStages) {
    for (const ErlangCase c : {ErlangCase{2, 2, 68.932365L}, ErlangCase{3, 3, 46.889027L},
                               ErlangCase{0, 1, 117.580116L}, ErlangCase{-3, 1, 117.580116L}}) {
        RandomGenerator::shared_seed = 1;
        ErlangGenerator g(10.0f, c.built_with);
        EXPECT_EQ(g.order, c.order);
        EXPECT_EQ(g.mean, 10.0f);
        const extended v = g.next();
        EXPECT_TRUE(within(v, c.first_draw, 5e-6L)) << "order " << c.built_with;
        EXPECT_EQ(widen(to_single(v)), v);  // a single-precision sum
        EXPECT_EQ(RandomGenerator::shared_seed, state_after[c.order]);
    }
}

TEST_F(DistributionGenerators, ErlangOfOrderOneIsTheRoundedExponential) {
    ErlangGenerator erlang(10.0f, 1);
    ExponentialGenerator exponential(10.0f);
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t state = RandomGenerator::shared_seed;
        const extended e = erlang.next();
        RandomGenerator::shared_seed = state;
        EXPECT_EQ(e, widen(to_single(exponential.next())));
    }
}

TEST_F(DistributionGenerators, ConstantDrawsNothing) {
    struct Case {
        float built_with;
        float value;
    };
    for (const Case c : {Case{2.5f, 2.5f}, Case{0.0f, 1.0f}, Case{-4.0f, 1.0f}, Case{1e-30f, 1e-30f}}) {
        ConstantGenerator g(c.built_with);
        EXPECT_EQ(g.value, c.value);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(g.next(), widen(c.value));
        EXPECT_EQ(RandomGenerator::shared_seed, 1u);
    }
}

TEST_F(DistributionGenerators, ObjectsOfDifferentClassesShareOneSequence) {
    ExponentialGenerator exponential(10.0f);
    ConstantGenerator constant(3.0f);
    UniformGenerator uniform;
    EXPECT_TRUE(within(exponential.next(), 117.58011852L, 5e-9L));
    constant.next();
    EXPECT_EQ(uniform.unit_draw(), widen(std::ldexp(static_cast<double>(state_after[2]), -31)));
    EXPECT_TRUE(within(exponential.next(), 2.80236100L, 5e-9L));
}

// The draws of the statistical tests: a million, and under an emulator, where
// a million of each distribution took 25 s, a fifth of that. The bounds are
// standard errors of the count drawn.
constexpr int statistical_draws = testing_support::under_emulator ? 200000 : 1000000;

// From a fixed seed, a million draws must show the distribution's mean and
// variance within four standard errors; a wrong formula misses by far more.
struct Moments {
    const char* name;
    std::function<std::unique_ptr<RandomGenerator>()> make;
    long double mean;
    long double variance;
    long double fourth_moment;  // about the mean, for the variance's error
};

TEST(DistributionMoments, LargeSamplesShowTheTheoreticalMoments) {
    constexpr int n = statistical_draws;
    const Moments table[] = {
        {"exponential(10)", [] { return std::make_unique<ExponentialGenerator>(10.0f); }, 10.0L, 100.0L,
         9.0L * 100.0L * 100.0L},
        {"normal(10, 2)", [] { return std::make_unique<NormalGenerator>(10.0f, 2.0f); }, 10.0L, 4.0L,
         3.0L * 4.0L * 4.0L},
        {"erlang(10, 3)", [] { return std::make_unique<ErlangGenerator>(10.0f, std::int16_t{3}); }, 10.0L,
         100.0L / 3.0L, (3.0L + 6.0L / 3.0L) * (100.0L / 3.0L) * (100.0L / 3.0L)},
        {"erlang(5, 10)", [] { return std::make_unique<ErlangGenerator>(5.0f, std::int16_t{10}); }, 5.0L,
         2.5L, (3.0L + 6.0L / 10.0L) * 2.5L * 2.5L},
        {"uniform(2, 10)", [] { return std::make_unique<UniformGenerator>(2.0f, 10.0f); }, 6.0L,
         64.0L / 12.0L, 4096.0L / 80.0L},
    };
    for (const Moments& m : table) {
        RandomGenerator::shared_seed = 20261222;
        const std::unique_ptr<RandomGenerator> g = m.make();
        long double sum = 0.0L;
        long double square_sum = 0.0L;
        for (int i = 0; i < n; ++i) {
            const long double x = as_long_double(g->next());
            sum += x;
            square_sum += (x - m.mean) * (x - m.mean);
        }
        const long double mean_error = std::sqrt(m.variance / n);
        const long double variance_error = std::sqrt((m.fourth_moment - m.variance * m.variance) / n);
        EXPECT_TRUE(within(sum / n, m.mean, 4.0L * mean_error)) << m.name;
        EXPECT_TRUE(within(square_sum / n, m.variance, 4.0L * variance_error)) << m.name;
    }
}

TEST(DistributionMoments, NormalHasTheRightShareWithinOneStandardDeviation) {
    constexpr int n = statistical_draws;
    const long double p = std::erf(1.0L / std::sqrt(2.0L));  // 0.682689...
    RandomGenerator::shared_seed = 20261222;
    NormalGenerator g(-3.0f, 0.5f);
    int inside = 0;
    for (int i = 0; i < n; ++i) {
        if (std::fabs(as_long_double(g.next()) + 3.0L) < 0.5L) ++inside;
    }
    EXPECT_TRUE(within(static_cast<long double>(inside) / n, p, 4.0L * std::sqrt(p * (1.0L - p) / n)));
}

}  // namespace

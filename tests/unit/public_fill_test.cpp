// SPDX-License-Identifier: MIT
// The public fills against the calls they stand for: every generator, through
// a reference to the base class as a caller holds it, fills a span of float
// and of double from the shared state, an engine and a replication, and must
// give the values of successive next() calls rounded once to the span's type,
// leaving the source where those calls leave it.
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "random/distribution_generators.h"
#include "random/lehmer_engine.h"
#include "random/precision.h"
#include "random/random_generator.h"

#include "tests/unit/under_emulator.h"

using namespace kalmir;

namespace {

// Lengths around every block and lane boundary of the fills: lanes of 2, 4, 8
// and 16, the normal's runs of 128 variates, the states' blocks of 256 and
// the replication's first run of 4096 values.
const std::size_t lengths[] = {0,  1,  2,   3,   4,   5,   7,   8,   9,   15,  16,  17,  31,
                               32, 33, 127, 128, 129, 255, 256, 257, 511, 512, 513, 1000};
const std::size_t long_lengths[] = {4095, 4096, 4097};
// A small state, one near the modulus and one above it (a clock second past
// 2038, which the first step reduces).
const std::uint32_t seeds[] = {1u, 2147483646u, 4000000000u};

struct Case {
    std::string label;
    std::function<std::unique_ptr<RandomGenerator>()> make;
};

std::vector<Case> cases() {
    return {
        {"uniform_0_10000", [] { return std::make_unique<UniformGenerator>(); }},
        {"uniform_m3_7", [] { return std::make_unique<UniformGenerator>(7.0f, -3.0f); }},
        {"exponential_10", [] { return std::make_unique<ExponentialGenerator>(10.0f); }},
        {"exponential_m3", [] { return std::make_unique<ExponentialGenerator>(-3.0f); }},
        {"normal_10_2", [] { return std::make_unique<NormalGenerator>(10.0f, 2.0f); }},
        {"normal_0_1", [] { return std::make_unique<NormalGenerator>(0.0f, 1.0f); }},
        {"erlang_10_2", [] { return std::make_unique<ErlangGenerator>(10.0f, std::int16_t{2}); }},
        {"erlang_1000_10", [] { return std::make_unique<ErlangGenerator>(1000.0f, std::int16_t{10}); }},
        {"erlang_3_1", [] { return std::make_unique<ErlangGenerator>(3.0f, std::int16_t{1}); }},
        {"constant_2_5", [] { return std::make_unique<ConstantGenerator>(2.5f); }},
    };
}

template <class Value>
Value rounded(extended value) {
    if constexpr (std::is_same_v<Value, float>) {
        return to_single(value);
    } else {
        return to_double(value);
    }
}

template <class Value>
auto bits(Value value) {
    if constexpr (std::is_same_v<Value, float>) {
        return std::bit_cast<std::uint32_t>(value);
    } else {
        return std::bit_cast<std::uint64_t>(value);
    }
}

enum class Source { shared, engine, replication };
const char* name_of(Source source) {
    return source == Source::shared ? "shared state" : source == Source::engine ? "engine" : "replication";
}

// The expected values: successive next() calls on the shared state from
// `seed`, rounded; and the state they leave, reduced as an engine holds it.
template <class Value>
std::vector<Value> expected_values(const Case& c, std::uint32_t seed, std::size_t n, std::uint32_t& after) {
    const auto serial = c.make();
    RandomGenerator::shared_seed = seed;
    std::vector<Value> values(n);
    for (Value& value : values) value = rounded<Value>(serial->next());
    after = RandomGenerator::shared_seed;
    return values;
}

// Two fills in a row of n values each (so that the second starts inside a
// block), then the values and the source's state are compared.
template <class Value>
void check(const Case& c, Source source, std::uint32_t seed, std::size_t n) {
    std::uint32_t after = 0;
    const std::vector<Value> expected = expected_values<Value>(c, seed, 2 * n, after);
    const std::uint32_t reduced = after % lehmer_modulus;

    const auto generator = c.make();
    std::vector<Value> values(2 * n);
    const std::span<Value> first = std::span<Value>(values).first(n);
    const std::span<Value> second = std::span<Value>(values).last(n);
    const std::string where = c.label + " from the " + name_of(source) + ", seed " + std::to_string(seed) +
                              ", length " + std::to_string(n) +
                              (std::is_same_v<Value, float> ? ", float" : ", double");
    constexpr std::uint32_t untouched = 777u;
    switch (source) {
    case Source::shared:
        RandomGenerator::shared_seed = seed;
        generator->fill(first);
        generator->fill(second);
        ASSERT_EQ(RandomGenerator::shared_seed, after) << where;
        break;
    case Source::engine: {
        RandomGenerator::shared_seed = untouched;
        LehmerEngine engine(seed);
        generator->fill(engine, first);
        generator->fill(engine, second);
        ASSERT_EQ(engine.state(), reduced) << where;
        ASSERT_EQ(RandomGenerator::shared_seed, untouched) << where;
        break;
    }
    case Source::replication: {
        RandomGenerator::shared_seed = untouched;
        // Replication 0 of a length the fills keep to, started at seed.
        ReplicationEngine replication(seed, 0, LehmerEngine::period);
        replication.fill(*generator, first);
        replication.fill(*generator, second);
        ASSERT_EQ(replication.engine().state(), reduced) << where;
        ASSERT_EQ(replication.used(), replication.engine() - LehmerEngine(seed)) << where;
        ASSERT_EQ(RandomGenerator::shared_seed, untouched) << where;
        break;
    }
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(bits(values[i]), bits(expected[i])) << where << ", value " << i;
    }
}

class EachGeneratorPublicFill : public testing::TestWithParam<Case> {};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.label;
}

TEST_P(EachGeneratorPublicFill, GivesSuccessiveNextCallsFromEverySource) {
    for (const Source source : {Source::shared, Source::engine, Source::replication}) {
        for (const std::uint32_t seed : seeds) {
            for (const std::size_t n : lengths) {
                check<float>(GetParam(), source, seed, n);
                check<double>(GetParam(), source, seed, n);
                if (HasFatalFailure()) return;
            }
        }
    }
}

// Past the replication's first run, whose draws it counts before sizing the
// next; the emulated builds run one seed.
TEST_P(EachGeneratorPublicFill, LongFillsGiveSuccessiveNextCalls) {
    for (const Source source : {Source::shared, Source::engine, Source::replication}) {
        for (const std::uint32_t seed : seeds) {
            for (const std::size_t n : long_lengths) {
                check<float>(GetParam(), source, seed, n);
                check<double>(GetParam(), source, seed, n);
                if (HasFatalFailure()) return;
            }
            if (testing_support::under_emulator || KALMIR_EXTENDED_IN_SOFTWARE) break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Generators, EachGeneratorPublicFill, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& param) { return param.param.label; });

// A generator of the caller's own: next() alone, drawing twice a value, and
// one derived from a library generator that draws otherwise than its base.
class TwoDrawSum : public RandomGenerator {
public:
    using RandomGenerator::next;
    extended next() override { return unit_draw() + unit_draw(); }
};
class ShiftedExponential : public ExponentialGenerator {
public:
    ShiftedExponential() : ExponentialGenerator(4.0f) {}
    extended next() override { return ExponentialGenerator::next() + widen(100.0f); }
    extended next(LehmerEngine& engine) override {
        return ExponentialGenerator::next(engine) + widen(100.0f);
    }
};

TEST(PublicFill, ACallersGeneratorFillsByItsNext) {
    TwoDrawSum own;
    ShiftedExponential shifted;
    for (RandomGenerator* generator :
         {static_cast<RandomGenerator*>(&own), static_cast<RandomGenerator*>(&shifted)}) {
        RandomGenerator::shared_seed = 4242;
        std::vector<double> expected(300);
        for (double& value : expected) value = to_double(generator->next());
        const std::uint32_t after = RandomGenerator::shared_seed;

        RandomGenerator::shared_seed = 4242;
        std::vector<double> values(300);
        generator->fill(std::span<double>(values));
        EXPECT_EQ(values, expected);
        EXPECT_EQ(RandomGenerator::shared_seed, after);

        LehmerEngine engine(4242);
        std::vector<float> from_engine(300);
        generator->fill(engine, std::span<float>(from_engine));
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(from_engine[i], to_single(widen(expected[i])));
        EXPECT_EQ(engine.state(), after);
    }
}

// A replication fills all or nothing: the fill that would take one draw past
// the length throws and leaves the replication as it was; one that takes the
// rest exactly is made, and the next draw throws.
TEST(PublicFill, AReplicationFillsAllOrNothing) {
    for (const std::size_t count : {std::size_t{10}, std::size_t{5000}}) {
        ExponentialGenerator exponential(1.0f);  // one draw a value
        ReplicationEngine replication(7, 3, 2 * count + 1);
        std::vector<float> values(count);
        replication.fill(exponential, std::span<float>(values));
        const LehmerEngine engine = replication.engine();
        std::vector<double> too_many(count + 2);
        EXPECT_THROW(replication.fill(exponential, std::span<double>(too_many)), std::out_of_range);
        EXPECT_EQ(replication.engine(), engine);
        EXPECT_EQ(replication.used(), count);
        std::vector<double> rest(count + 1);
        replication.fill(exponential, std::span<double>(rest));
        EXPECT_EQ(replication.used(), 2 * count + 1);
        EXPECT_THROW((void)replication.draw(exponential), std::out_of_range);
        std::vector<float> none;
        replication.fill(exponential, std::span<float>(none));  // takes no draw
        ConstantGenerator constant(3.0f);
        replication.fill(constant, std::span<float>(values));  // neither
        EXPECT_EQ(values[count - 1], 3.0f);
    }
}

// A caller's generator whose draw throws in the middle of a fill: the
// exception passes, and the replication is as it was before the fill.
class FailingAfter : public RandomGenerator {
public:
    explicit FailingAfter(int draws) : left_(draws) {}
    extended next() override { return unit_draw(); }
    extended next(LehmerEngine& engine) override {
        if (left_-- == 0) throw std::runtime_error("the caller's draw failed");
        return widen(engine()) * widen(0x1p-31f);
    }

private:
    int left_;
};

TEST(PublicFill, AReplicationIsLeftAloneByAFillThatThrows) {
    ReplicationEngine replication(5, 1, 100000);
    ExponentialGenerator exponential(1.0f);
    std::vector<double> values(10);
    replication.fill(exponential, std::span<double>(values));
    const LehmerEngine engine = replication.engine();
    FailingAfter failing(5000);  // past the first run of 4096 values
    std::vector<double> many(6000);
    EXPECT_THROW(replication.fill(failing, std::span<double>(many)), std::runtime_error);
    EXPECT_EQ(replication.engine(), engine);
    EXPECT_EQ(replication.used(), 10u);
}

// A normal's draws are counted as they come: a replication of exactly the
// draws a fill takes makes it, one draw fewer refuses it.
TEST(PublicFill, AReplicationCountsTheNormalsDraws) {
    NormalGenerator normal(0.0f, 1.0f);
    LehmerEngine engine = replication_engine(11, 0, 1000000);
    std::vector<double> values(3000);
    normal.fill(engine, std::span<double>(values));
    const std::uint64_t draws = engine - replication_engine(11, 0, 1000000);
    ReplicationEngine exact(11, 0, draws);
    std::vector<double> again(3000);
    exact.fill(normal, std::span<double>(again));
    EXPECT_EQ(again, values);
    EXPECT_EQ(exact.used(), draws);
    ReplicationEngine short_one(11, 0, draws - 1);
    EXPECT_THROW(short_one.fill(normal, std::span<double>(again)), std::out_of_range);
    EXPECT_EQ(short_one.used(), 0u);
    EXPECT_EQ(short_one.engine(), replication_engine(11, 0, draws - 1));
}

}  // namespace

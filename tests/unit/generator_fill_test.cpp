// SPDX-License-Identifier: MIT
// The blocked draws against the serial ones: each fill must give the values
// of successive next() calls, rounded to single precision as the sampler
// stores them, and leave the shared state where those calls leave it.
#include <bit>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "random/distribution_generators.h"
#include "random/fills/fills.h"
#include "random/lehmer_engine.h"
#include "random/random_generator.h"

#include "tests/unit/under_emulator.h"

using namespace kalmir;

namespace {

// Clock seconds and states: small, near the modulus, above it (a state the
// clock leaves unreduced), and the largest 32-bit one.
const std::uint32_t seeds[] = {1u,          2u,          16807u,      1084121719u,
                               2147483646u, 2147483648u, 4294967295u, 3000000000u};

// Lengths around the fills' blocks of 128 and 256.
const std::size_t lengths[] = {0, 1, 3, 4, 5, 127, 128, 129, 255, 256, 257, 1000};

TEST(LehmerStates, FollowTheSerialChain) {
    for (const std::uint32_t seed : seeds) {
        std::vector<std::uint32_t> states(1031);
        detail::lehmer_states(seed, states);
        RandomGenerator::shared_seed = seed;
        UniformGenerator serial;
        for (std::size_t i = 0; i < states.size(); ++i) {
            (void)serial.unit_draw();
            ASSERT_EQ(states[i], RandomGenerator::shared_seed) << "seed " << seed << ", step " << i + 1;
        }
    }
}

TEST(LehmerStates, UnitValueIsTheUnitDraw) {
    UniformGenerator g;
    for (const std::uint32_t state : {1u, 2u, 1073741824u, 2147483646u, 12345678u}) {
        RandomGenerator::shared_seed = state;
        const extended u = g.unit_draw();
        EXPECT_EQ(widen(detail::LehmerFills::unit(RandomGenerator::shared_seed)), u) << state;
    }
}

struct Generators {
    const char* name;
    std::function<std::unique_ptr<RandomGenerator>()> make;
    std::function<void(RandomGenerator&, std::span<float>)> fill;
    bool costly = false;  // hundreds of unit draws a variate
    // The same generator's draws from a caller's engine: next(engine) and the
    // engine's fill.
    std::function<extended(RandomGenerator&, LehmerEngine&)> next_from_engine = nullptr;
    std::function<void(RandomGenerator&, LehmerEngine&, std::span<float>)> fill_from_engine = nullptr;
    std::string label = {};  // the test's name: the kind and its parameters
};

// A test name from a kind and its parameters, which GoogleTest allows only
// letters, digits and underscores: "erlang_m32768_32767".
std::string label_of(const char* kind, std::initializer_list<long> parameters) {
    std::string label = kind;
    for (const long parameter : parameters) {
        // Appended piece by piece: GCC 12 sees an overflow that is not there
        // in "_m" + std::to_string(...) (-Wstringop-overflow, -Wrestrict).
        label += parameter < 0 ? "_m" : "_";
        label += std::to_string(parameter < 0 ? -parameter : parameter);
    }
    return label;
}

// Under an emulator the costly generators run the shortest lengths only (as
// the engine's test below does): their stages cost minutes there at the
// longer ones, which run natively. The long runs of next() against the fill
// take most of a minute natively too where every extended operation is
// computed in software, and under a sanitizer: there they run the short
// lengths, every case still; the plain x87 build runs them all, on the same
// fill code.
using testing_support::under_emulator;
#ifdef KALMIR_TESTS_SANITIZED
constexpr bool short_costly_runs = true;
#else
constexpr bool short_costly_runs = under_emulator || KALMIR_EXTENDED_IN_SOFTWARE;
#endif

template <class G>
std::function<void(RandomGenerator&, std::span<float>)> fill_of() {
    return [](RandomGenerator& g, std::span<float> values) {
        detail::fill_from_shared_state(static_cast<G&>(g), values);
    };
}

template <class G>
Generators with_engine_draws(Generators generators) {
    generators.next_from_engine = [](RandomGenerator& g, LehmerEngine& engine) {
        return static_cast<G&>(g).next(engine);
    };
    generators.fill_from_engine = [](RandomGenerator& g, LehmerEngine& engine, std::span<float> values) {
        detail::fill_from_engine(static_cast<G&>(g), engine, values);
    };
    return generators;
}

std::vector<Generators> all_generators() {
    std::vector<Generators> all;
    for (const float mean : {10.0f, -3.0f, 32767.0f, 0.0f}) {
        all.push_back(with_engine_draws<ExponentialGenerator>(
            {"exponential", [=] { return std::make_unique<ExponentialGenerator>(mean); },
             fill_of<ExponentialGenerator>()}));
        all.back().label = label_of("exponential", {long(mean)});
    }
    for (const auto& [mean, sd] :
         {std::pair{10.0f, 2.0f}, {-3.0f, -7.0f}, {-32768.0f, 32767.0f}, {0.0f, 0.0f}}) {
        all.push_back(with_engine_draws<NormalGenerator>(
            {"normal", [m = mean, s = sd] { return std::make_unique<NormalGenerator>(m, s); },
             fill_of<NormalGenerator>()}));
        all.back().label = label_of("normal", {long(mean), long(sd)});
    }
    for (const auto& [a, b] : {std::pair{10.0f, 2.0f}, {-32768.0f, 32767.0f}, {5.0f, 5.0f}}) {
        all.push_back(with_engine_draws<UniformGenerator>(
            {"uniform", [first = a, second = b] { return std::make_unique<UniformGenerator>(first, second); },
             fill_of<UniformGenerator>()}));
        all.back().label = label_of("uniform", {long(a), long(b)});
    }
    for (const auto& [mean, order] : {std::pair<float, std::int16_t>{10.0f, 2},
                                      {1000.0f, 10},
                                      {7.0f, 300},
                                      {-32768.0f, 32767},
                                      {10.0f, -4},
                                      {3.0f, 1}}) {
        all.push_back(with_engine_draws<ErlangGenerator>(
            {"erlang", [m = mean, k = order] { return std::make_unique<ErlangGenerator>(m, k); },
             fill_of<ErlangGenerator>(), order >= 300}));
        all.back().label = label_of("erlang", {long(mean), long(order)});
    }
    return all;
}

// Each generator is a test of its own, so that they run side by side (under
// an emulator the Erlang orders take minutes in one).
class EachGeneratorFill : public testing::TestWithParam<Generators> {};

void PrintTo(const Generators& generators, std::ostream* out) {
    *out << generators.name;
}

// Two fills in a row (a block's end inside a run) against as many next().
TEST_P(EachGeneratorFill, GivesTheValuesOfSuccessiveNextCalls) {
    const Generators& generators = GetParam();
    {
        for (const std::uint32_t seed : seeds) {
            for (const std::size_t length : lengths) {
                if (short_costly_runs && generators.costly && length > (under_emulator ? 1u : 5u)) continue;
                const bool long_order = std::string_view(generators.name) == "erlang" && length > 5;
                const std::size_t n = long_order ? length / 8 : length;
                const auto serial = generators.make();
                RandomGenerator::shared_seed = seed;
                std::vector<float> expected(2 * n);
                for (float& value : expected) value = to_single(serial->next());
                const std::uint32_t state_after = RandomGenerator::shared_seed;

                const auto blocked = generators.make();
                RandomGenerator::shared_seed = seed;
                std::vector<float> values(2 * n);
                generators.fill(*blocked, std::span<float>(values).first(n));
                generators.fill(*blocked, std::span<float>(values).last(n));
                ASSERT_EQ(RandomGenerator::shared_seed, state_after) << generators.name << " seed " << seed;
                for (std::size_t i = 0; i < values.size(); ++i) {
                    // Bit for bit: a NaN would compare unequal to itself.
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(values[i]),
                              std::bit_cast<std::uint32_t>(expected[i]))
                        << generators.name << " seed " << seed << " length " << n << " value " << i;
                }
            }
        }
    }
}

// A generator drawing from an engine gives, bit for bit, the variates it
// gives from the shared state started at the engine's state, through next()
// and through two fills in a row, and leaves the engine at the state the
// shared source reaches; shared_seed itself is not touched. An engine holds
// its state reduced, which draws as the clock's unreduced state does.
TEST_P(EachGeneratorFill, DrawsFromAnEngineAsFromTheSharedState) {
    const Generators& generators = GetParam();
    for (const std::uint32_t seed : seeds) {
        for (const std::size_t length : lengths) {
            // The engine's draws run the shared draws' code: the costly
            // generators' short lengths show it, their long ones would only
            // cost seconds (the test above runs those), under an emulator
            // even the length 3.
            if (generators.costly && length > (under_emulator ? 1u : 3u)) continue;
            const bool long_order = std::string_view(generators.name) == "erlang" && length > 5;
            const std::size_t n = long_order ? length / 8 : length;
            const auto serial = generators.make();
            RandomGenerator::shared_seed = seed;
            std::vector<float> expected(2 * n);
            for (float& value : expected) value = to_single(serial->next());
            const std::uint32_t state_after = RandomGenerator::shared_seed % lehmer_modulus;

            constexpr std::uint32_t untouched = 777u;
            RandomGenerator::shared_seed = untouched;
            const auto from_engine = generators.make();
            LehmerEngine engine(seed);
            std::vector<float> drawn(2 * n);
            for (float& value : drawn) value = to_single(generators.next_from_engine(*from_engine, engine));
            ASSERT_EQ(engine.state(), state_after) << generators.name << " seed " << seed;

            LehmerEngine fill_engine(seed);
            std::vector<float> filled(2 * n);
            generators.fill_from_engine(*from_engine, fill_engine, std::span<float>(filled).first(n));
            generators.fill_from_engine(*from_engine, fill_engine, std::span<float>(filled).last(n));
            ASSERT_EQ(fill_engine.state(), state_after) << generators.name << " seed " << seed;
            ASSERT_EQ(RandomGenerator::shared_seed, untouched) << generators.name;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const auto bits = std::bit_cast<std::uint32_t>(expected[i]);
                ASSERT_EQ(std::bit_cast<std::uint32_t>(drawn[i]), bits)
                    << generators.name << " next(engine), seed " << seed << " length " << n << " value " << i;
                ASSERT_EQ(std::bit_cast<std::uint32_t>(filled[i]), bits)
                    << generators.name << " engine fill, seed " << seed << " length " << n << " value " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Generators, EachGeneratorFill, testing::ValuesIn(all_generators()),
                         [](const testing::TestParamInfo<Generators>& param) { return param.param.label; });

// A source whose modulus, multiplier or scale was changed draws one step at
// a time, as next() does.
TEST(GeneratorFill, AChangedSourceDrawsAsNext) {
    for (const int change : {0, 1, 2}) {
        ExponentialGenerator serial(10.0f);
        ExponentialGenerator blocked(10.0f);
        for (RandomGenerator* g :
             {static_cast<RandomGenerator*>(&serial), static_cast<RandomGenerator*>(&blocked)}) {
            if (change == 0) g->modulus = 2147483629u;
            if (change == 1) g->multiplier = 48271u;
            if (change == 2) g->scale = 0x1p-30f;
        }
        RandomGenerator::shared_seed = 12345;
        std::vector<float> expected(300);
        for (float& value : expected) value = to_single(serial.next());
        const std::uint32_t state_after = RandomGenerator::shared_seed;
        RandomGenerator::shared_seed = 12345;
        std::vector<float> values(300);
        detail::fill_from_shared_state(blocked, values);
        EXPECT_EQ(values, expected) << change;
        EXPECT_EQ(RandomGenerator::shared_seed, state_after) << change;
    }
}

// The constant generator draws nothing from an engine either.
TEST(GeneratorFill, AConstantLeavesTheEngineAlone) {
    ConstantGenerator constant(2.5f);
    LehmerEngine engine(99);
    EXPECT_EQ(constant.next(engine), widen(2.5f));
    EXPECT_EQ(engine, LehmerEngine(99));
}

}  // namespace

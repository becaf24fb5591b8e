// SPDX-License-Identifier: MIT
// A sample whose fills run in helper threads against the same sample drawn
// in one thread: the same sums, bit for bit, whatever the number of helpers
// and wherever the count ends in a chunk, and the shared state left alone.
#include <bit>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "random/distribution_generators.h"
#include "random/fills/fills.h"
#include "random/lehmer_engine.h"
#include "random/random_generator.h"
#include "vertprob/chunked_sample.h"
#include "vertprob/sample_sums.h"

#include "tests/unit/under_emulator.h"

using namespace kalmir;
using namespace kalmir::vertprob;
using kalmir::testing_support::under_emulator;

namespace {

struct Case {
    std::string name;
    // The one-thread sums, and the chunked ones (false: no helper started).
    std::function<SampleSums(std::int32_t count, float centre)> serial;
    std::function<bool(std::int32_t count, float centre, SampleSums& sums, int helpers)> chunked;
};

template <class Generator, class... Parameters>
Case case_of(std::string name, Parameters... parameters) {
    return {std::move(name),
            [=](std::int32_t count, float centre) {
                Generator generator(parameters...);
                return sum_sample(generator, count, centre);
            },
            [=](std::int32_t count, float centre, SampleSums& sums, int helpers) {
                const Generator generator(parameters...);
                return sum_sample_in_chunks(generator, count, widen(centre), sums, helpers);
            }};
}

TEST(ChunkedSample, SumsAsOneThreadDoes) {
#ifdef KALMIR_EMULATOR_STARTS_NO_THREADS
    GTEST_SKIP() << "this emulator hangs in starting a thread";
#endif
    const Case cases[] = {
        case_of<ExponentialGenerator>("exponential(10)", 10.0f),
        case_of<NormalGenerator>("normal(10, 2)", 10.0f, 2.0f),
        case_of<NormalGenerator>("normal(-3, 7)", -3.0f, 7.0f),
        case_of<ErlangGenerator>("Erlang(10, 1)", 10.0f, std::int16_t{1}),
        case_of<ErlangGenerator>("Erlang(5, 7)", 5.0f, std::int16_t{7}),
    };
    // Within the first chunk (4096 attempts), at its end and past it, and
    // over many chunks (a normal chunk gives about 3217 values). Under an
    // emulator, where the table took 20 to 30 processor-seconds a target,
    // the counts past a chunk's end with one seed and one and three helpers.
    const std::vector<std::int32_t> counts =
        under_emulator ? std::vector<std::int32_t>{4097, 3 * 4096 + 5}
                       : std::vector<std::int32_t>{1, 4095, 4096, 4097, 3 * 4096 + 5, 20000};
    // Seeds below and above the modulus (a clock second left unreduced).
    const std::vector<std::uint32_t> seeds = under_emulator
                                                 ? std::vector<std::uint32_t>{3000000000u}
                                                 : std::vector<std::uint32_t>{1u, 1084121719u, 3000000000u};
    const std::vector<int> helper_counts =
        under_emulator ? std::vector<int>{1, 3} : std::vector<int>{1, 2, 3, 4};
    for (const Case& c : cases) {
        for (const std::uint32_t seed : seeds) {
            for (const std::int32_t count : counts) {
                RandomGenerator::shared_seed = seed;
                const SampleSums serial = c.serial(count, 6.0f);
                for (const int helpers : helper_counts) {  // more than 3 are taken as 3
                    RandomGenerator::shared_seed = seed;
                    SampleSums chunked;
                    if (!c.chunked(count, 6.0f, chunked, helpers)) {
                        // No thread to be had (an emulator without them):
                        // nothing drawn, nothing added.
                        EXPECT_EQ(chunked.sum, 0.0f);
                        EXPECT_EQ(RandomGenerator::shared_seed, seed);
                        continue;
                    }
                    const std::string where = c.name + ", seed " + std::to_string(seed) + ", count " +
                                              std::to_string(count) + ", helpers " + std::to_string(helpers);
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(chunked.sum),
                              std::bit_cast<std::uint32_t>(serial.sum))
                        << where;
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(chunked.square_sum),
                              std::bit_cast<std::uint32_t>(serial.square_sum))
                        << where;
                    EXPECT_EQ(RandomGenerator::shared_seed, seed) << where;
                }
            }
        }
    }
}

// Each fill that adds as it fills, against the plain fill and then the sums:
// the same values, the same sums bit for bit from sums that are not zero,
// and the state left where the fill leaves it; at lengths around the fills'
// blocks (128 normal points, 256 states) and with a changed multiplier,
// which the fills serve one next() at a time.
template <class Generator, class... Parameters>
void check_fill_adding(const std::string& name, Parameters... parameters) {
    const std::uint32_t multipliers[] = {lehmer_multiplier, 48271u};
    const std::size_t lengths[] = {0, 1, 7, 127, 128, 129, 255, 256, 257, 1000};
    const extended centre = widen(10.0f);
    for (const std::uint32_t multiplier : multipliers) {
        for (const std::size_t length : lengths) {
            const std::string where =
                name + ", multiplier " + std::to_string(multiplier) + ", length " + std::to_string(length);
            Generator generator(parameters...);
            generator.multiplier = multiplier;
            std::vector<float> expected(length);
            std::vector<float> values(length);
            RandomGenerator::shared_seed = 1084121719u;
            detail::fill_from_shared_state(generator, std::span<float>(expected));
            SampleSums sums{3.5f, 1.25f};
            add_values(expected, centre, sums);
            const std::uint32_t left = RandomGenerator::shared_seed;

            RandomGenerator::shared_seed = 1084121719u;
            float sum = 3.5f;
            float square_sum = 1.25f;
            detail::fill_adding_to_sums(generator, std::span<float>(values), centre, sum, square_sum);
            EXPECT_EQ(values, expected) << where;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(sum), std::bit_cast<std::uint32_t>(sums.sum)) << where;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(square_sum), std::bit_cast<std::uint32_t>(sums.square_sum))
                << where;
            EXPECT_EQ(RandomGenerator::shared_seed, left) << where;
        }
    }
}

TEST(ChunkedSample, FillAddingAsFillThenSums) {
    check_fill_adding<UniformGenerator>("uniform(2, 10)", 2.0f, 10.0f);
    check_fill_adding<ExponentialGenerator>("exponential(10)", 10.0f);
    check_fill_adding<NormalGenerator>("normal(10, 2)", 10.0f, 2.0f);
    check_fill_adding<ErlangGenerator>("Erlang(10, 2)", 10.0f, std::int16_t{2});
    check_fill_adding<ErlangGenerator>("Erlang(5, 7)", 5.0f, std::int16_t{7});
}

}  // namespace

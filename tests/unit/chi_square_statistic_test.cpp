// SPDX-License-Identifier: MIT
#include "fitklass/chi_square.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

using namespace kalmir::fitklass;

namespace {

// The statistic against the plain single-precision chain, for counts whose
// partial sums stay exact, reach 2^24 (where the chain starts to round) or
// pass it by much.
float chain(const std::vector<std::uint16_t>& counts, std::int32_t expected) {
    float sum = 0.0f;
    for (const std::uint16_t c : counts) {
        const long long d = static_cast<long long>(c) - expected;
        sum = static_cast<float>(static_cast<long double>(sum) + static_cast<long double>(d * d));
    }
    return static_cast<float>(static_cast<long double>(sum) / static_cast<long double>(expected));
}

TEST(ChiSquareStatistic, IsTheSinglePrecisionChain) {
    struct Case {
        const char* name;
        std::vector<std::uint16_t> counts;
        std::int32_t expected;
        float statistic;  // 0 where only the chain is known
    };
    std::vector<Case> cases = {
        {"every class as expected", std::vector<std::uint16_t>(100, 10), 10, 0.0f},
        {"one off by one", {11, 9, 10, 10}, 10, 0.2f},
        {"all draws in one class", {35000, 0, 0}, 11666, 0.0f},
        // 4097^2 = 16785409 > 2^24: the first partial sum already rounds.
        {"a first term past 2^24", {4098, 1, 1, 3}, 1, 0.0f},
        // 4095^2 + 2 odd terms: the sum reaches 2^24 on its third step.
        {"the sum reaching 2^24", {4096, 2, 4, 2, 4, 0}, 1, 0.0f},
    };
    std::vector<std::uint16_t> spread(32767);
    for (std::size_t j = 0; j < spread.size(); ++j) spread[j] = static_cast<std::uint16_t>((j * 7919) % 600);
    cases.push_back({"large odd terms past 2^24", spread, 1, 0.0f});
    for (const Case& c : cases) {
        const float statistic = chi_square_statistic(c.counts, c.expected);
        EXPECT_EQ(statistic, chain(c.counts, c.expected)) << c.name;
        if (c.statistic != 0.0f) {
            EXPECT_EQ(statistic, c.statistic) << c.name;
        }
    }
}

}  // namespace

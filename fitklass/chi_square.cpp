// SPDX-License-Identifier: MIT
#include "fitklass/chi_square.h"

#include <cstddef>

#include "random/precision.h"

namespace kalmir::fitklass {

float chi_square_statistic(std::span<const std::uint16_t> counts, std::int32_t expected) {
    // The chain of roundings is serial and, for many classes, the longest
    // step of a run in one thread, so it is shortened where it can be exact
    // (docs/performance.md):
    //
    // Each term (c - e)^2 is an integer, so every partial sum, rounded to
    // single precision, is an integer too. While the partial sums stay below
    // 2^24 each is exact in single precision and its rounding changes
    // nothing: the integer sum is the single-precision chain. From the first
    // partial sum that reaches 2^24 on, the chain continues with its roundings,
    // from that exact value.
    constexpr std::int64_t exact_below = std::int64_t{1} << 24;
    std::size_t j = 0;
    std::int64_t exact = 0;
    for (; j < counts.size(); ++j) {
        const std::int64_t d = std::int64_t{counts[j]} - expected;
        if (exact + d * d >= exact_below) break;
        exact += d * d;
    }
    float sum = to_single(widen(exact));
    for (; j < counts.size(); ++j) {
        const std::int64_t d = std::int64_t{counts[j]} - expected;
        sum = add_to_single(sum, widen(d * d));
    }
    return to_single(widen(sum) / widen(expected));
}

}  // namespace kalmir::fitklass

// SPDX-License-Identifier: MIT
#include "fitklass/class_search.h"

#include <bit>
#include <cstdint>

#include "random/precision.h"

namespace kalmir::fitklass {

namespace {

// The next bound: w + b, formed in extended precision and rounded to single.
float next_bound(float width, float bound) {
    return to_single(widen(width) + widen(bound));
}

constexpr std::int32_t binade_start = std::int32_t{1} << 23;  // significand of 2^e
constexpr std::int32_t binade_end = std::int32_t{1} << 24;    // significand of 2^(e+1)

std::int32_t exponent_of(float bound) {
    return std::bit_cast<std::int32_t>(bound) >> 23;
}

std::int32_t significand_of(float bound) {
    return (std::bit_cast<std::int32_t>(bound) & 0x7fffff) | binade_start;
}

float with_significand(std::int32_t exponent, std::int32_t significand) {
    return std::bit_cast<float>((exponent << 23) | (significand - binade_start));
}

}  // namespace

float class_width(std::int16_t classes) {
    return to_single(widen(1) / widen(classes));
}

// The class-bound rule within a binade. Let b be a bound of the binade with
// ulp u = 2^(e-23), and let the sum b + w stay below 2^(e+1). The sum is
// exact in extended precision (w >= 2^-15 and b < 2 span fewer than 64 bits),
// and b is a multiple of u, so its rounding to single precision rounds w
// alone to a multiple of u: with w = q * u + f, 0 <= f < u, the next bound is
// b + q * u for f < u / 2 and b + (q + 1) * u for f > u / 2, whatever b. At
// the tie f = u / 2 the sum rounds to the even one of b + q * u and
// b + (q + 1) * u; so every bound after the binade's first is even, and the
// step from an even bound is each time the even one of q and q + 1. Either
// way the steps from the binade's second bound on are one constant d, and
// the progression holds up to its last term below 2^(e+1): a term t with
// t + d < 2^(e+1) is followed by t + d, as b + w <= t + d + u / 2 < 2^(e+1).
// The step into the binade and the two after it are taken one by one, as the
// scan takes them; the second step gives d (a binade with fewer bounds has a
// progression of one term, or none).
//
// The quotient: with s = 26 + ceil(log2 d) and M = ceil(2^s / d), M * d =
// 2^s + r with 0 <= r < d, and x * M / 2^s = x / d + x * r / (d * 2^s), whose
// second term is below 1 / d for x < 2^26, so the floor is floor(x / d).
// M <= 2^27 (d >= 256, as w >= 2^-15 and u <= 2^-23), so x * M < 2^53.
ClassBounds::ClassBounds(float width, std::int16_t classes) : last_(classes - 1) {
    std::int32_t placed = 0;  // the bounds b(0) .. b(placed - 1) are in lower binades
    float bound = width;      // b(placed)
    for (std::int32_t exponent = lowest_exponent + 1; exponent < highest_exponent; ++exponent) {
        Binade& binade = binades_[static_cast<std::uint32_t>(exponent - lowest_exponent)];
        const std::int32_t below = placed;  // the bounds in lower binades
        binade.offset = below;
        // Once b(K - 1) is placed, the draws above it all fall into the last
        // class, and the bounds of the higher binades are not needed.
        if (placed >= classes || exponent_of(bound) != exponent) continue;
        binade.first = static_cast<std::uint32_t>(significand_of(bound));
        ++placed;  // counted by the comparison with the first
        bound = next_bound(width, bound);
        if (exponent_of(bound) != exponent) continue;

        const std::int32_t second = significand_of(bound);
        const float third = next_bound(width, bound);
        const std::int32_t step =
            exponent_of(third) == exponent ? significand_of(third) - second : binade_end;
        const std::int32_t terms = (binade_end - 1 - second) / step + 1;
        const std::int32_t back = (second - binade_start + step - 1) / step;
        const std::int32_t origin = second - back * step;  // in (2^23 - step, 2^23]
        std::uint32_t shift = 26;
        while ((std::int32_t{1} << (shift - 26)) < step) ++shift;  // 2^(shift - 26) >= step
        binade.bias = static_cast<std::uint32_t>(step - 1 - origin);
        const auto divisor = static_cast<std::uint64_t>(step);
        binade.reciprocal = static_cast<std::uint32_t>(((std::uint64_t{1} << shift) + divisor - 1) / divisor);
        binade.shift = shift;
        binade.min_quotient = back;
        binade.max_quotient = back + terms;
        binade.offset = below - back;
        placed += terms;
        bound = next_bound(width, with_significand(exponent, second + (terms - 1) * step));
    }
    binades_.back().offset = placed > last_ ? placed : last_;
}

}  // namespace kalmir::fitklass

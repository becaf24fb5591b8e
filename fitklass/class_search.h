// SPDX-License-Identifier: MIT
// The classes of the chi-square test: K equal-width classes of the unit
// interval whose upper bounds are accumulated in single precision,
// b(0) = w and b(j) = w + b(j - 1), with w = 1 / K rounded to single precision.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace kalmir::fitklass {

// The class width w for K classes.
float class_width(std::int16_t classes);

// The classes of the draws: class 0 takes u <= b(0), class j takes
// b(j - 1) < u <= b(j). A draw above the last bound, which lies slightly below
// 1 for some K, belongs to the last class, K - 1. So the class of u is the
// number of bounds below u, at most K - 1.
//
// The bounds are not stored: within one binade [2^e, 2^(e+1)) of the floats
// they are, after the binade's first bound, an arithmetic progression in
// units of the binade's ulp (class_search.cpp says why), so a draw's class is
// counted from its binade's progression with one multiplication. A run then
// touches a few hundred bytes for the classes whatever K, not a table of K
// bounds, whose first touch cost more than the search.
class ClassBounds {
public:
    // For K from 1 to 32767 classes of width w = class_width(K).
    ClassBounds(float width, std::int16_t classes);

    // For a draw in [0, 1] (a negative one falls into class 0, one of 2 or
    // more into the last).
    std::int16_t class_of(float u) const;

private:
    // The bounds b with 2^e <= b < 2^(e+1), as integer significands
    // m = b / 2^(e-23) in [2^23, 2^24): the first, then the progression
    // t(i) = origin + i * step for i from back to back + terms - 1, where
    // origin <= 2^23 is the progression extended down to the binade's start.
    // For a draw's significand s, the progression's terms below s number
    // clamp(ceil((s - origin) / step), back, back + terms) - back, with the
    // quotient floor(x / step) = (x * reciprocal) >> shift for
    // x = s - origin + step - 1 < 2^26.
    struct Binade {
        std::uint32_t first = std::uint32_t{1} << 24;  // 2^24: no first bound
        std::uint32_t bias = 0;                        // step - 1 - origin, modulo 2^32
        std::uint32_t reciprocal = std::uint32_t{1} << 26;
        std::uint32_t shift = 50;       // with the reciprocal, a step of 2^24: quotient 0
        std::int32_t min_quotient = 0;  // back
        std::int32_t max_quotient = 0;  // back + terms
        std::int32_t offset = 0;        // the bounds in lower binades, less back
    };

    // w >= 1/32767 > 2^-15 (biased exponent 112), so every bound lies in one
    // of the binades 112 to 127; entry 0 stands for every float below 2^-15
    // (and the negative ones), the last for every float from 2 up.
    static constexpr std::int32_t lowest_exponent = 111;
    static constexpr std::int32_t highest_exponent = 128;

    std::array<Binade, highest_exponent - lowest_exponent + 1> binades_{};
    std::int32_t last_;  // K - 1
};

inline std::int16_t ClassBounds::class_of(float u) const {
    const auto bits = std::bit_cast<std::int32_t>(u);
    // The biased exponent; negative for a negative draw.
    const std::int32_t exponent = std::clamp(bits >> 23, lowest_exponent, highest_exponent);
    const Binade& binade = binades_[static_cast<std::uint32_t>(exponent - lowest_exponent)];
    const std::uint32_t significand = (static_cast<std::uint32_t>(bits) & 0x7fffffu) | 0x800000u;
    const std::uint64_t x = significand + binade.bias;  // < 2^26: the sum wraps to it
    const auto quotient = static_cast<std::int32_t>((x * binade.reciprocal) >> binade.shift);
    const std::int32_t below = binade.offset +
                               std::clamp(quotient, binade.min_quotient, binade.max_quotient) +
                               (significand > binade.first ? 1 : 0);
    return static_cast<std::int16_t>(std::min(below, last_));
}

}  // namespace kalmir::fitklass

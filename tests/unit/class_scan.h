// SPDX-License-Identifier: MIT
// The reference for the class search: the straightforward scan of the
// classes' upper bounds, K steps for a draw in the last class. Used by the
// tests and the benchmarks only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <span>
#include <vector>

#include "fitklass/class_search.h"
#include "random/precision.h"

namespace kalmir::fitklass {

// The class of draw u, as class_search.h defines it: class 0 takes
// u <= b(0), class j takes b(j - 1) < u <= b(j), and a draw above the last
// bound belongs to the last class. Each bound is accumulated one by one,
// w + b(j - 1) in extended precision rounded to single: the serial chain the
// search's progressions are checked against.
inline std::int16_t class_of(float u, float width, std::int16_t classes) {
    std::int16_t c = 0;
    float bound = width;
    const auto last = static_cast<std::int16_t>(classes - 1);
    while (u > bound && c < last) {
        bound = to_single(widen(width) + widen(bound));
        ++c;
    }
    return c;
}

// The scan's class of each of many draws, in one scan: the scan of a draw
// passes every bound that the scan of a smaller draw passes, so with the draws
// taken in ascending order it resumes where the previous one stopped. The
// same steps as class_of, K in all rather than K a draw: the search's tests
// check thousands of draws for K up to 32767 (under an emulator, in the
// software extended format). No draw may be a NaN.
inline std::vector<std::int16_t> classes_of(std::span<const float> draws, float width, std::int16_t classes) {
    std::vector<std::size_t> ascending(draws.size());
    std::iota(ascending.begin(), ascending.end(), std::size_t{0});
    std::sort(ascending.begin(), ascending.end(),
              [&](std::size_t a, std::size_t b) { return draws[a] < draws[b]; });
    std::vector<std::int16_t> found(draws.size());
    std::int16_t c = 0;
    float bound = width;
    const auto last = static_cast<std::int16_t>(classes - 1);
    for (const std::size_t i : ascending) {
        while (draws[i] > bound && c < last) {
            bound = to_single(widen(width) + widen(bound));
            ++c;
        }
        found[i] = c;
    }
    return found;
}

}  // namespace kalmir::fitklass

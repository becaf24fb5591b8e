// The reference for the class search: the straightforward scan of the
// classes' upper bounds, K steps for a draw in the last class. Used by the
// tests and the benchmarks only.
#pragma once

#include <cstdint>

#include "kalmir/fitklass/class_search.h"
#include "kalmir/random/precision.h"

namespace kalmir::fitklass {

// The class of draw u, as class_search.h defines it: class 0 takes
// u <= b(0), class j takes b(j - 1) < u <= b(j), and a draw above the last
// bound belongs to the last class. Each bound is accumulated as the search
// accumulates it, w + b(j - 1) in extended precision rounded to single.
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

}  // namespace kalmir::fitklass

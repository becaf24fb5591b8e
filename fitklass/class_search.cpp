// SPDX-License-Identifier: MIT
#include "fitklass/class_search.h"

#include <cstdlib>
#include <limits>

#include "random/precision.h"

namespace kalmir::fitklass {

namespace {

// The next bound: w + b, formed in extended precision and rounded to single.
float next_bound(float width, float bound) {
    return to_single(widen(width) + widen(bound));
}

}  // namespace

float class_width(std::int16_t classes) {
    return to_single(widen(1) / widen(classes));
}

ClassBounds::ClassBounds(std::int16_t classes) : last_(static_cast<std::int16_t>(classes - 1)) {
    while (buckets_ < static_cast<std::uint32_t>(classes)) buckets_ *= 2;
    bucket_scale_ = static_cast<float>(buckets_);  // exact: at most 2^15
    bounds_.reset(static_cast<float*>(std::malloc(sizeof(float) * static_cast<std::uint16_t>(classes))));
    first_.reset(static_cast<std::int16_t*>(std::malloc(sizeof(std::int16_t) * (buckets_ + 1))));
}

ClassBounds::ClassBounds(float width, std::int16_t classes) : ClassBounds(classes) {
    if (ready()) accumulate(width);
}

void ClassBounds::accumulate(float width) {
    const auto classes = static_cast<std::int16_t>(last_ + 1);
    // Bucket i starts at i / 2^n. Its first class is the first j with
    // i / 2^n <= b(j): the buckets up to bucket_of(b(j)) not yet given one.
    std::uint32_t unassigned = 0;
    float bound = width;
    for (std::int16_t j = 0; j < classes; ++j) {
        bounds_[static_cast<std::uint16_t>(j)] = bound;
        const std::uint32_t through = j == last_ ? buckets_ : bucket_of(bound);
        while (unassigned <= through) first_[unassigned++] = j;
        bound = next_bound(width, bound);
    }
    bounds_[static_cast<std::uint16_t>(last_)] = std::numeric_limits<float>::infinity();
}

}  // namespace kalmir::fitklass

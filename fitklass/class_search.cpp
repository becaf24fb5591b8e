#include "kalmir/fitklass/class_search.h"

#include <new>

#include "kalmir/random/precision.h"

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

std::int16_t class_of(float u, float width, std::int16_t classes) {
    std::int16_t c = 0;
    float bound = width;
    const auto last = static_cast<std::int16_t>(classes - 1);
    while (u > bound && c < last) {
        bound = next_bound(width, bound);
        ++c;
    }
    return c;
}

ClassBounds::ClassBounds(float width, std::int16_t classes) : last_(static_cast<std::int16_t>(classes - 1)) {
    while (buckets_ < static_cast<std::uint32_t>(classes)) buckets_ *= 2;
    bounds_.reset(new (std::nothrow) float[static_cast<std::uint16_t>(classes)]);
    first_.reset(new (std::nothrow) std::int16_t[buckets_ + 1]);
    if (!ready()) return;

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
}

std::uint32_t ClassBounds::bucket_of(float u) const {
    // floor(u * 2^n) for u in [0, 1]: the product is exact, and passes
    // through a double, which holds it exactly, because truncating an
    // extended real to an integer switches the x87 rounding mode twice.
    if (u >= 1.0f) return buckets_;
    if (!(u > 0.0f)) return 0;
    const double scaled = to_double(widen(u) * widen(buckets_));
    return static_cast<std::uint32_t>(scaled);
}

std::int16_t ClassBounds::class_of(float u) const {
    // Every draw of a bucket lies in the class of the bucket's start or
    // above; walk up past the bounds the draw exceeds, as the scan would.
    std::int16_t c = first_[bucket_of(u)];
    while (c < last_ && u > bounds_[static_cast<std::uint16_t>(c)]) ++c;
    return c;
}

}  // namespace kalmir::fitklass

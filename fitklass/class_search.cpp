#include "fitklass/class_search.h"

#include <new>

namespace {

// The next bound: w + b, formed in extended precision and rounded to single.
float next_bound(float width, float bound) {
    return static_cast<float>(static_cast<long double>(width) + static_cast<long double>(bound));
}

}  // namespace

float class_width(std::int16_t classes) {
    return static_cast<float>(1.0L / static_cast<long double>(classes));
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

ClassBounds::ClassBounds(float width, std::int16_t classes)
    : last_(static_cast<std::int16_t>(classes - 1)) {
    while (buckets_ < static_cast<std::uint32_t>(classes)) buckets_ *= 2;
    bounds_.reset(new (std::nothrow) float[static_cast<std::uint16_t>(classes)]);
    first_.reset(new (std::nothrow) std::int16_t[buckets_ + 1]);
    if (!ready()) return;

    float bound = width;
    for (std::int16_t j = 0; j < classes; ++j) {
        bounds_[static_cast<std::uint16_t>(j)] = bound;
        bound = next_bound(width, bound);
    }
    // Bucket i starts at i / 2^n, a float held exactly; the product with the
    // power of two 2^-n is that quotient, without a division each time.
    const long double bucket_width = 1.0L / static_cast<long double>(buckets_);
    std::int16_t c = 0;
    for (std::uint32_t i = 0; i <= buckets_; ++i) {
        const auto start = static_cast<float>(static_cast<long double>(i) * bucket_width);
        while (c < last_ && start > bounds_[static_cast<std::uint16_t>(c)]) ++c;
        first_[i] = c;
    }
}

std::int16_t ClassBounds::class_of(float u) const {
    // The bucket of u: u * 2^n is exact, and a draw lies in [0, 1].
    std::uint32_t i = 0;
    if (u >= 1.0f) {
        i = buckets_;
    } else if (u > 0.0f) {
        i = static_cast<std::uint32_t>(static_cast<long double>(u) * static_cast<long double>(buckets_));
    }
    // Every draw of the bucket lies in the class of its start or above; walk
    // up past the bounds the draw exceeds, as the scan would.
    std::int16_t c = first_[i];
    while (c < last_ && u > bounds_[static_cast<std::uint16_t>(c)]) ++c;
    return c;
}

// SPDX-License-Identifier: MIT
// The classes of the chi-square test: K equal-width classes of the unit
// interval whose upper bounds are accumulated in single precision,
// b(0) = w and b(j) = w + b(j - 1), with w = 1 / K rounded to single precision.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace kalmir::fitklass {

// The class width w for K classes.
float class_width(std::int16_t classes);

// The classes of the draws: class 0 takes u <= b(0), class j takes
// b(j - 1) < u <= b(j). A draw above the last bound, which lies slightly below
// 1 for some K, belongs to the last class, K - 1.
//
// They are found in a few steps whatever K: the bounds are
// accumulated once, and an index of 2^n >= K equal buckets of the unit interval
// holds the class of each bucket's lower end, from which the search walks up
// the one or two bounds inside the bucket. Whether a draw passes the first
// bound of its bucket is a coin toss, so the first two steps are taken
// without a branch; the search is inline, so that the draws of a run overlap.
class ClassBounds {
public:
    // Allocates with malloc, so that a failure needs no memory to be told;
    // ready() tells whether that succeeded. The
    // bounds are then accumulated from the class width, by the second
    // constructor at once or by accumulate() when the draws need them.
    explicit ClassBounds(std::int16_t classes);
    ClassBounds(float width, std::int16_t classes);

    bool ready() const { return bounds_ != nullptr && first_ != nullptr; }

    // The bounds and the bucket index, for a ready object.
    void accumulate(float width);

    std::int16_t class_of(float u) const;

private:
    struct Free {
        void operator()(void* memory) const { std::free(memory); }
    };

    std::uint32_t bucket_of(float u) const;

    // b(0) .. b(K - 2), then +infinity in place of b(K - 1): the last class
    // takes every draw above b(K - 2), so the walk stops there by itself.
    std::unique_ptr<float[], Free> bounds_;
    std::unique_ptr<std::int16_t[], Free> first_;  // buckets_ + 1 entries
    std::uint32_t buckets_ = 1;
    float bucket_scale_ = 1.0f;  // 2^n
    std::int16_t last_;          // K - 1
};

inline std::uint32_t ClassBounds::bucket_of(float u) const {
    // floor(u * 2^n) for u in [0, 1]: scaling a float by a power of two up to
    // 2^15 is exact in single precision (no bit is lost and the product stays
    // below 2^15), and truncation is the floor of a positive value.
    if (u >= 1.0f) return buckets_;
    if (!(u > 0.0f)) return 0;
    return static_cast<std::uint32_t>(u * bucket_scale_);
}

inline std::int16_t ClassBounds::class_of(float u) const {
    // Every draw of a bucket lies in the class of the bucket's start or
    // above; walk up past the bounds the draw exceeds, as the scan would.
    const float* const bounds = bounds_.get();
    auto c = static_cast<std::uint32_t>(static_cast<std::uint16_t>(first_[bucket_of(u)]));
    c += u > bounds[c] ? 1u : 0u;
    c += u > bounds[c] ? 1u : 0u;
    while (u > bounds[c]) ++c;
    return static_cast<std::int16_t>(c);
}

}  // namespace kalmir::fitklass

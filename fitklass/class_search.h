// The classes of the chi-square test: K equal-width classes of the unit
// interval whose upper bounds are accumulated in single precision,
// b(0) = w and b(j) = w + b(j - 1), with w = 1 / K rounded to single precision.
#pragma once

#include <cstdint>
#include <memory>

namespace kalmir::fitklass {

// The class width w for K classes.
float class_width(std::int16_t classes);

// The class of draw u: class 0 takes u <= b(0), class j takes
// b(j - 1) < u <= b(j). A draw above the last bound, which lies slightly below
// 1 for some K, belongs to the last class, K - 1.
//
// This is the straightforward scan, K steps for a draw in the last class.
std::int16_t class_of(float u, float width, std::int16_t classes);

// The same classes, found in a few steps whatever K: the bounds are
// accumulated once, and an index of 2^n >= K equal buckets of the unit interval
// holds the class of each bucket's lower end, from which the search walks up
// the one or two bounds inside the bucket.
class ClassBounds {
public:
    // Allocates without throwing; ready() tells whether that succeeded.
    ClassBounds(float width, std::int16_t classes);

    bool ready() const { return bounds_ != nullptr && first_ != nullptr; }

    std::int16_t class_of(float u) const;

private:
    std::uint32_t bucket_of(float u) const;

    std::unique_ptr<float[]> bounds_;        // b(0) .. b(K - 1)
    std::unique_ptr<std::int16_t[]> first_;  // buckets_ + 1 entries
    std::uint32_t buckets_ = 1;
    std::int16_t last_;  // K - 1
};

}  // namespace kalmir::fitklass

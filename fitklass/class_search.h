// The classes of the chi-square test: K equal-width classes of the unit
// interval whose upper bounds are accumulated in single precision,
// b(0) = w and b(j) = w + b(j - 1), with w = 1 / K rounded to single precision.
#pragma once

#include <cstdint>

// The class width w for K classes.
float class_width(std::int16_t classes);

// The class of draw u: class 0 takes u <= b(0), class j takes
// b(j - 1) < u <= b(j). A draw above the last bound, which lies slightly below
// 1 for some K, belongs to the last class, K - 1.
std::int16_t class_of(float u, float width, std::int16_t classes);

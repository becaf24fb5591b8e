// SPDX-License-Identifier: MIT
// Each generator's variate arithmetic, written once as a template over the
// unit source it draws from (unit_sources.h) and over the generator, whose
// fields it reads: next(), next(engine) and the fills (fills/fills.h) all
// compute a variate through these, so that they give the same bits.
#pragma once

#include <cmath>
#include <cstdint>

#include "random/internal/log.h"
#include "random/precision.h"

namespace kalmir::detail {

// The natural logarithm takes and gives a double; a unit draw, and the
// single-precision s of the polar method, are exact as one. This is the one
// call of the logarithm, for next() and the fills alike: the library's own,
// correctly rounded, so that every platform and C library draws the same.
inline extended log_of(double u) {
    return widen(ln(u));
}
inline extended log_of(extended u) {
    return log_of(to_double(u));
}

// u * (upper - lower) + lower, in extended precision, not rounded.
template <class Generator, class Units>
extended uniform_variate(const Generator& generator, Units&& units) {
    const extended u = units();
    return u * (widen(generator.upper) - widen(generator.lower)) + widen(generator.lower);
}

// -mean * ln u, left unrounded.
template <class Generator, class Units>
extended exponential_variate(const Generator& generator, Units&& units) {
    return -widen(generator.mean) * log_of(units());
}

// The normal variate of an accepted point of the polar method: f = ln s *
// (-2) / s, the polar method's factor, rounded to double (-2 is a double
// constant), w = x * sqrt f rounded to single, and std_dev * w + mean.
template <class Generator>
extended normal_of_point(const Generator& generator, float x, double log_s, float s) {
    const double f = to_double(widen(log_s) * widen(-2.0) / widen(s));
    const float w = to_single(widen(x) * widen(std::sqrt(f)));
    return widen(generator.std_dev) * widen(w) + widen(generator.mean);
}

template <class Generator, class Units>
extended normal_variate(const Generator& generator, Units&& units) {
    float x = 0.0f;
    float s = 0.0f;
    do {
        // A point of the square [-1, 1)^2, kept only inside the unit circle.
        // While the state is non-zero x and y are never both 0, so s > 0.
        x = to_single(widen(2) * units() - widen(1));
        const float y = to_single(widen(2) * units() - widen(1));
        s = to_single(widen(x) * widen(x) + widen(y) * widen(y));
    } while (s >= 1.0f);
    return normal_of_point(generator, x, ln(static_cast<double>(s)), s);
}

// The sum of `order` exponential stages of mean mean / order, in single
// precision after each addition.
template <class Generator, class Units>
extended erlang_variate(const Generator& generator, Units&& units) {
    const float w = to_single(widen(generator.mean) / widen(generator.order));
    float sum = 0.0f;
    for (std::int16_t stage = 0; stage < generator.order; ++stage) {
        sum = add_to_single(sum, -widen(w) * log_of(units()));
    }
    return widen(sum);
}

}  // namespace kalmir::detail

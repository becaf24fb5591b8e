// The precision model of the arithmetic: every real computation is done in
// the extended format (the x87 80-bit one: 64-bit significand, 15-bit
// exponent, round to nearest even), and a value becomes float or double only
// where it is stored at that width. Each such step has a name here, so that a
// reader sees where the arithmetic rounds:
//
//   widen(v)                 float, double or integer to extended: exact
//   to_single(x)             extended to float: one rounding to nearest
//   to_double(x)             extended to double: one rounding to nearest
//   add_to_single(sum, t)    sum + t in extended, rounded to float: the
//                            single-precision accumulations of the programs
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Fast-math lets the compiler reassociate, contract and drop the roundings the
// output depends on; the inline draws would then change in the consumer.
#ifdef __FAST_MATH__
#error "kalmir's arithmetic is part of its results: do not compile it with -ffast-math"
#endif

namespace kalmir {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the arithmetic is x87 extended precision: long double must have a 64-bit significand");

// The extended format of the arithmetic.
using extended = long double;

// Widening is exact: the extended format holds every float, every double and
// every integer of up to 64 bits.
constexpr extended widen(float value) {
    return static_cast<extended>(value);
}
constexpr extended widen(double value) {
    return static_cast<extended>(value);
}
constexpr extended widen(std::int32_t value) {
    return static_cast<extended>(value);
}
constexpr extended widen(std::uint32_t value) {
    return static_cast<extended>(value);
}
constexpr extended widen(std::int64_t value) {
    return static_cast<extended>(value);
}

// A value stored in a single-precision field or variable: rounded once, to
// nearest even, straight from extended (never through double, which could
// round twice).
inline float to_single(extended value) {
    return static_cast<float>(value);
}

// A value stored in a double-precision variable or handed to a function that
// takes a double (the logarithm, the square root): rounded once, to nearest
// even.
inline double to_double(extended value) {
    return static_cast<double>(value);
}

// One step of a single-precision sum: the addition in extended precision,
// the new sum rounded once to single precision. For a float term this equals
// the float addition (the extended format is wide enough that rounding twice
// changes nothing); for an extended term it need not.
inline float add_to_single(float sum, extended term) {
    return to_single(widen(sum) + term);
}

// What the real-text rule asks of a value besides arithmetic.
inline bool is_nan(extended value) {
    return std::isnan(value);
}
inline bool is_inf(extended value) {
    return std::isinf(value);
}
// e with 2^e <= |value| < 2^(e+1), for a finite non-zero value.
inline int binary_exponent(extended value) {
    return std::ilogb(value);
}
// The integer part of a value in [0, 10): truncation toward zero.
inline int integer_part(extended value) {
    return static_cast<int>(value);
}

}  // namespace kalmir

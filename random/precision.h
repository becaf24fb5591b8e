// SPDX-License-Identifier: MIT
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

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "export.h"

// Fast-math lets the compiler reassociate, contract and drop the roundings the
// output depends on; the inline draws would then change in the consumer.
#ifdef __FAST_MATH__
#error "kalmir's arithmetic is part of its results: do not compile it with fast-math options"
#endif

// On 32-bit x86 float and double must be evaluated at their own width, in SSE
// registers (-msse2 -mfpmath=sse): on the x87 stack they are kept unrounded,
// and the inline draws would give other values in the consumer. The library's
// CMake package and pkg-config file pass these flags on.
#if defined(__i386__) && FLT_EVAL_METHOD != 0
#error \
    "kalmir on 32-bit x86 needs float and double arithmetic in SSE registers: compile with -msse2 -mfpmath=sse"
#endif

// The extended format is the hardware's long double where that is the x87
// format (x86-64, i386), and a software type with the x87's results elsewhere
// (aarch64, s390x and riscv64, whose long double is binary128; ppc64el, whose
// long double is IBM double-double, 106 significand bits and a double's
// exponent range, or binary128 with -mabi=ieeelongdouble), or where
// KALMIR_SOFT_EXTENDED is defined (the build option of the same name, which
// tests the software type against the hardware). Both the significand width
// and the exponent range must be the x87's: double-double's 106 bits alone
// would pass a test of the width as "at least 64".
#if defined(KALMIR_SOFT_EXTENDED) || !(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384)
#define KALMIR_EXTENDED_IN_SOFTWARE 1
#include "soft_extended.h"
#else
#define KALMIR_EXTENDED_IN_SOFTWARE 0
#endif

namespace kalmir {

namespace detail {

// One ABI per extended format: every extended value of the interface has the
// format's type, and next() returns it, so a consumer compiled for the other
// format than the library's (KALMIR_SOFT_EXTENDED defined against a library
// built without it, or the reverse, or an option such as -mlong-double-64)
// would link and read garbage. So every translation unit refers to the mark
// of its format, which the library defines for its own alone: the other
// format's objects fail to link (or a program to load) with the mark's name,
// which says the mismatch, in the message.
#if KALMIR_EXTENDED_IN_SOFTWARE
KALMIR_EXPORT extern const int abi_mismatch_unless_library_has_software_extended_format;
[[gnu::used]] inline const int* const extended_format_mark =
    &abi_mismatch_unless_library_has_software_extended_format;
#else
KALMIR_EXPORT extern const int abi_mismatch_unless_library_has_hardware_extended_format;
[[gnu::used]] inline const int* const extended_format_mark =
    &abi_mismatch_unless_library_has_hardware_extended_format;
#endif

}  // namespace detail

// The extended format of the arithmetic.
#if KALMIR_EXTENDED_IN_SOFTWARE
// The software type's public name (its symbols keep the name
// kalmir::detail::soft_extended, which is part of the ABI).
using soft_extended = detail::soft_extended;
using extended = soft_extended;
#else
using extended = long double;
#endif

// constexpr where the extended format is the hardware's long double; the
// software type's conversions are not constexpr, so there it is inline only.
#if KALMIR_EXTENDED_IN_SOFTWARE
#define KALMIR_CONSTEXPR_IF_HARDWARE_EXTENDED inline
#else
#define KALMIR_CONSTEXPR_IF_HARDWARE_EXTENDED constexpr
#endif

// Widening is exact: the extended format holds every float, every double and
// every integer of up to 64 bits.
KALMIR_CONSTEXPR_IF_HARDWARE_EXTENDED extended widen(float value) {
    return static_cast<extended>(value);
}
KALMIR_CONSTEXPR_IF_HARDWARE_EXTENDED extended widen(double value) {
    return static_cast<extended>(value);
}
KALMIR_CONSTEXPR_IF_HARDWARE_EXTENDED extended widen(std::int32_t value) {
    return static_cast<extended>(value);
}
KALMIR_CONSTEXPR_IF_HARDWARE_EXTENDED extended widen(std::uint32_t value) {
    return static_cast<extended>(value);
}
KALMIR_CONSTEXPR_IF_HARDWARE_EXTENDED extended widen(std::int64_t value) {
    return static_cast<extended>(value);
}
#undef KALMIR_CONSTEXPR_IF_HARDWARE_EXTENDED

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
#if KALMIR_EXTENDED_IN_SOFTWARE
// The software type's own (binary_exponent as std::ilogb), so that argument-
// dependent lookup finds no second candidate.
using detail::binary_exponent;
using detail::is_inf;
using detail::is_nan;
#else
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
#endif
// The integer part of a value in [0, 10): truncation toward zero.
inline int integer_part(extended value) {
    return static_cast<int>(value);
}

}  // namespace kalmir

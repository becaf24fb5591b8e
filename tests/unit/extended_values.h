// SPDX-License-Identifier: MIT
// The tests' view of the library's extended values, whichever type holds them
// (the x87's long double, or the software type): exact conversion to long
// double, which holds every extended value (it is the x87 format itself on x86
// and binary128 on aarch64), for approximate checks and messages; and a
// printer for the software type.
#pragma once

#include <cmath>
#include <iomanip>
#include <limits>
#include <ostream>

#include "random/precision.h"

namespace kalmir::testing_support {

inline long double as_long_double(long double x) {
    return x;
}

#if KALMIR_EXTENDED_IN_SOFTWARE
inline long double as_long_double(detail::soft_extended x) {
    const bool negative = (x.sign_exponent() & 0x8000u) != 0;
    const int biased = x.sign_exponent() & 0x7FFF;
    long double magnitude = 0;
    if (biased == 0x7FFF) {
        magnitude = (x.significand() << 1) == 0 ? std::numeric_limits<long double>::infinity()
                                                : std::numeric_limits<long double>::quiet_NaN();
    } else {
        magnitude =
            std::ldexp(static_cast<long double>(x.significand()), (biased == 0 ? 1 : biased) - 16383 - 63);
    }
    return negative ? -magnitude : magnitude;
}
#endif

}  // namespace kalmir::testing_support

#if KALMIR_EXTENDED_IN_SOFTWARE
namespace kalmir::detail {
// Failures show the value and its raw fields.
inline void PrintTo(soft_extended x, std::ostream* os) {
    const auto flags = os->flags();
    const auto precision = os->precision();
    *os << std::setprecision(21) << testing_support::as_long_double(x) << std::hex << " {0x"
        << x.sign_exponent() << ", 0x" << x.significand() << "}";
    os->flags(flags);
    os->precision(precision);
}
}  // namespace kalmir::detail
#endif

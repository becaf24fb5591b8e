// SPDX-License-Identifier: MIT
// The steps of the real-text rule (real_text in number_text.h), each on its
// own: the decimal exponent estimate, and the scaling and rounding of a
// magnitude before its digits are written. For the rule's code and its tests.
#pragma once

#include "random/precision.h"

namespace kalmir::detail {

// The rule's estimate of the decimal exponent of a value whose binary
// exponent is e2 (2^e2 <= |value| < 2^(e2+1)): e2 * 2466 / 8192, the quotient
// truncated toward zero; 2466 / 8192 lies just below log10 2.
//
// Checked for every e2 from -1074 to 1023 (every binary exponent a float or a
// double can have) against floor(e2 * log10 2), in number_text_test.cpp:
// - 0 <= e2 <= 1023: equal, except at e2 = 681 and 877, where it is one
//   below;
// - -1074 <= e2 <= -1: one above (the truncation goes toward zero), except at
//   e2 = -681 and -877, where it is two above.
// The scaling below corrects both.
constexpr int decimal_exponent_estimate(int e2) {
    return (e2 * 2466) / 8192;
}

// The rule's number of places: significant digits after the first in
// scientific notation, digits after the point in fixed notation.
inline constexpr int real_text_places = 6;

// A magnitude scaled by a power of ten and rounded for its text.
struct ScaledReal {
    // The scaled magnitude with the rounding added, in [1, 10): its digits
    // are taken one by one.
    extended digits = 0;
    // The power of ten the digits stand for: the magnitude is about
    // digits * 10^exponent.
    int exponent = 0;
    // Fixed notation (exponent -4 to 6 before the rounding), else scientific.
    bool fixed = false;
};

// For a finite magnitude > 0: scales it by 10^-estimate (the power formed in
// extended precision by binary powering) to one digit before the point, or
// two where the estimate falls short; chooses the notation; then adds the
// double nearest to 5 * 10^-(k+1), k the last place written, in extended
// precision, and divides by 10 once if the sum reaches 10.
ScaledReal scale_and_round(extended magnitude);

}  // namespace kalmir::detail

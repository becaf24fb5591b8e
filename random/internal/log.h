// SPDX-License-Identifier: MIT
// ln(x): the natural logarithm of a double, correctly rounded to nearest (ties to even) for every double,
// with the same bits on every IEEE-754 platform; ln(+-0) = -inf, ln(x < 0) = NaN, ln(+inf) = +inf, ln(NaN) =
// NaN.
#pragma once

#include <span>

namespace kalmir::detail {

double ln(double x);

// out[i] = ln(x[i]) for every i, the same bits, several inputs at once where
// the processor has wide vectors (log.cpp); out has x's size and may be x.
void ln_each(std::span<const double> x, std::span<double> out);

// The two phases of ln alone, for the checks. ln_fast gives false where its
// rounding test cannot decide the result (and leaves result unspecified);
// ln_accurate is the phase that decides those inputs, for every x.
bool ln_fast(double x, double& result);
double ln_accurate(double x);

}  // namespace kalmir::detail

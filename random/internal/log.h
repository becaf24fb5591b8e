// ln(x): the natural logarithm of a double, correctly rounded to nearest (ties to even) for every double,
// with the same bits on every IEEE-754 platform; ln(+-0) = -inf, ln(x < 0) = NaN, ln(+inf) = +inf, ln(NaN) =
// NaN.
#pragma once

namespace kalmir::detail {

double ln(double x);

// On x86-64, ln runs one of two builds of the same code, with and without the
// AVX encoding (the same results), by what the processor has; both are here
// for the checks.
#if defined(__x86_64__) && defined(__GNUC__)
#define KALMIR_LN_AVX_VARIANT 1
double ln_without_avx(double x);
double ln_with_avx(double x);  // only where the processor has AVX
#else
#define KALMIR_LN_AVX_VARIANT 0
#endif

// The two phases of ln alone, for the checks. ln_fast gives false where its
// rounding test cannot decide the result (and leaves result unspecified);
// ln_accurate is the phase that decides those inputs, for every x.
bool ln_fast(double x, double& result);
double ln_accurate(double x);

}  // namespace kalmir::detail

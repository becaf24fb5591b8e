// SPDX-License-Identifier: MIT
// The correctly rounded logarithm, in two phases (Ziv's strategy): a fast
// phase in double arithmetic that decides almost every input, and an accurate
// phase in integers for the few whose result its rounding test cannot decide.
//
//   1. Reduction (both phases). x = 2^e m, m in [1, 2); the top 8 bits of m's
//      fraction pick a cell j of one table (Tang's table-driven method) and a
//      reciprocal r_j = R_j / 1024 near 1/m, so that
//          ln x = e ln 2 - ln r_j + ln(1 + z),   z = m r_j - 1,  |z| < 2^-8.
//      R_j is even, so z is a multiple of 2^-61, exact in the integers and in
//      double. The first cell has r = 1 and the last r = 1/2, so that near
//      x = 1 (e = 0 in the first cell, e = -1 in the last) e ln 2 - ln r_j is 0
//      and the result is ln(1 + z) alone, keeping its relative accuracy.
//   2. Polynomial (fast phase). ln(1 + z) = z - z^2/2 + z^3 q(z), the
//      critical sums exact as double-doubles (Dekker), z^3 q(z) in double.
//   3. Rounding test (fast phase). The result is returned where both ends of
//      an interval around it that holds ln x round to the same double.
//   4. Accurate phase. (a) The same reduction in integers, with the cells
//      above sqrt 2 folded; (b) ln(1 + z) by its series in 127-bit fixed
//      point; (c) the sum in a float of a 128-bit significand, rounded once to
//      double.
//
// The tables are in log_tables.inc, written by tools/log_tables.cpp, which
// also states the figures about them that the error bounds below rest on.
//
// Only binary64 +, -, * and integer operations: no long double, no fused
// multiply-add (the build has -ffp-contract=off), no library call.
#include "random/internal/log.h"

#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>

#include "random/internal/uint128.h"

// The double-double steps need each operation rounded to double once, not kept
// wider (x87): 32-bit x86 builds must use SSE2 arithmetic (-msse2 -mfpmath=sse).
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must be evaluated in double");
static_assert(std::numeric_limits<double>::is_iec559, "double must be IEEE-754 binary64");

namespace kalmir::detail {
namespace {

// -ln r_j = high + low, high a multiple of 2^-42 (so that e ln2_high + high
// is exact).
struct FastCell {
    double high, low;
};

// |T_j| = significand * 2^(exponent - 128), T_j = -ln r_j, or -ln(2 r_j) from
// fold_from on.
struct AccurateCell {
    Uint128 significand;
    int exponent;
};

// The first cell above sqrt 2: there the accurate phase takes the exponent one
// up and T_j = -ln(2 r_j), so that T_j lies near 0 in every cell.
constexpr int fold_from = 106;

#include "random/internal/log_tables.inc"

// ---------------------------------------------------------------- reduction

// x = 2^e (1 + fraction 2^-52) for positive finite x, subnormals included.
struct Parts {
    int e;
    std::uint64_t fraction;
};

constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << 52) - 1;

// One unsigned comparison: the bits of a positive normal double, less those
// of the smallest, lie below those of infinity less the same.
inline bool positive_normal(std::uint64_t bits) {
    return bits - (std::uint64_t{1} << 52) < (std::uint64_t{0x7fe} << 52);
}

inline Parts normal_parts(std::uint64_t bits) {
    return {static_cast<int>(bits >> 52) - 1023, bits & fraction_mask};
}

// ln of 0, negative numbers, infinities and NaN; false for positive finite x.
bool special(double x, double& result) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    if (positive_normal(bits)) return false;
    if (x == 0) {
        result = -std::numeric_limits<double>::infinity();
    } else if (x != x) {
        result = x + x;  // quiet
    } else if (bits >> 63 != 0) {
        result = std::numeric_limits<double>::quiet_NaN();
    } else if (x == std::numeric_limits<double>::infinity()) {
        result = x;
    } else {
        return false;  // positive subnormal
    }
    return true;
}

Parts parts(double x) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    if (bits >= (std::uint64_t{1} << 52)) return normal_parts(bits);
    // Subnormal: 2^52 x is normal and exact.
    const Parts p = normal_parts(std::bit_cast<std::uint64_t>(x * 0x1p52));
    return {p.e - 52, p.fraction};
}

inline unsigned cell_of(Parts p) {
    return static_cast<unsigned>(p.fraction >> 44);
}

// The integer z 2^62 = M R - 2^62 (M the 53-bit significand, R = 1024 r): exact,
// as M R < 2^63.
inline std::int64_t scaled_z(Parts p, std::int64_t big_r) {
    const std::uint64_t big_m = p.fraction | (std::uint64_t{1} << 52);
    return static_cast<std::int64_t>(big_m * static_cast<std::uint64_t>(big_r)) - (std::int64_t{1} << 62);
}

// ----------------------------------------------------------------- fast phase

// Dekker's error-free sum: a + b = s + e exactly when |a| >= |b| or a = 0.
inline void fast_two_sum(double a, double b, double& s, double& e) {
    s = a + b;
    e = b - (s - a);
}

// The half-width of the rounding test's interval, relative to the result h.
// ln x = h + t + delta, and the sum h + t is off ln x by, relative to |ln x|
// (which is at least |z| (1 - 2^-9) everywhere, by the table's figures):
//   - the roundings in z^3 q(z) (2^-50.6 of a term below 0.337 |z|^3): < 2^-68.1
//   - q's z^3 coefficient rounded to double:                             < 2^-71
//   - the economization, |z|^3 h^6 / 288 with h = 2^-8:                  < 2^-72.2
//   - the Taylor series cut after z^9:                                   < 2^-75.3
//   - d, d (s + z) / 2 and a_low added in double (in the folded cells with
//     e = -1 a_low sums two parts near 2^-44 of opposite sign, rounding
//     below 2^-97 absolute, 2^-88 of |ln x| >= 2^-9):                    < 2^-77
//   so |delta| < 2^-67.8 |ln x|, and |ln x| <= |h| (1 + 2^-16);
//   - the two sums that add h_low and cubic into t and the one that adds
//     err, each below 2^-53 (|t| + err) with |t| < 2^-17 |h|:            < 2^-68.4 |h|
//   in all below 2^-67 |h|, which 2^-65 |h| covers.
// The test fails for about 1 input in 2800 (0.035 % of unit draws, also of
// doubles of random bit patterns).
constexpr double fast_error_bound = 0x1p-65;

inline bool fast_phase(Parts p, double& result) {
    // 1. Reduction: e ln 2 - ln r_j = a + a_low, a exact, as both high parts are
    // multiples of 2^-42 below 2^10. a = 0 only near x = 1, in the first cell
    // with e = 0 and in the last with e = -1, where -ln r_j is ln 2's parts
    // exactly.
    const unsigned j = cell_of(p);
    const FastCell& cell = fast_cells[j];
    const auto e_real = static_cast<double>(p.e);
    const double a = e_real * ln2_high + cell.high;
    const double a_low = e_real * ln2_low + cell.low;

    // z = Z 2^-62 is exact in double: Z = M R - 2^62 is even (R is) and below
    // 2^54. z = s + d with s of at most 26 bits, so that s^2 is exact, and d
    // exact too. Where a != 0, s is z cut to a multiple of 2^-34 in the
    // integers, ready as soon as z, and a + s is exact; near x = 1, where a =
    // 0 and ln x must keep its accuracy relative to z however small, s is the
    // top 26 bits of z. (a is exact, so the test of a against 0 is too.)
    const std::int64_t big_z = scaled_z(p, reciprocal_numerators[j]);
    const double z = static_cast<double>(big_z) * 0x1p-62;
    double s;
    if (a != 0) [[likely]] {
        s = static_cast<double>(big_z & -(std::int64_t{1} << 28)) * 0x1p-62;
    } else {
        constexpr std::uint64_t top_26_bits = ~((std::uint64_t{1} << 27) - 1);
        s = std::bit_cast<double>(std::bit_cast<std::uint64_t>(z) & top_26_bits);
    }
    const double d = z - s;

    // 2. Polynomial: ln(1 + z) = z - z^2/2 + z^3 q(z), z^2 = s^2 + d (s + z);
    // a + s - s^2/2 = h + h_low exactly.
    const double v = a + s;  // exact
    double h, h_low;
    fast_two_sum(v, (-0.5 * s) * s, h, h_low);  // |v| >= s^2 / 2
    const double square_rest = (0.5 * d) * (s + z);

    // z^3 q(z) by Estrin's scheme, which keeps the chain of dependent
    // operations short: q is the Taylor polynomial of (ln(1 + z) - z + z^2/2)
    // / z^3 to z^6 with its z^6 term removed by Chebyshev economization over
    // |z| <= 2^-8 (Lanczos), of degree 5.
    constexpr double c4 = -1.0 / 4, c6 = -1.0 / 6, c8 = -1.0 / 8;
    const double z2 = z * z;
    const double z3 = z2 * z;
    const double z4 = z2 * z2;
    const double cubic = z3 * (((c3 + c4 * z) + z2 * (c5 + c6 * z)) + z4 * (c7 + c8 * z));
    // The tail, summed so that the terms ready first wait least.
    const double t = (((d - square_rest) + a_low) + h_low) + cubic;

    // 3. Rounding test (Ziv's): rounding is monotonic, so if h + (t - err) and
    // h + (t + err) round to the same double, so does every real between
    // them, ln x included.
    const double err = fast_error_bound * h;  // of h's sign, which only swaps up and down
    const double up = h + (t + err);
    const double down = h + (t - err);
    result = up;
    return up == down;
}

// ------------------------------------------------------------- accurate phase

// A real of a 128-bit significand: significand * 2^(exponent - 128), the
// significand's top bit set, or 0; and a sign.
struct Float128 {
    Uint128 significand;
    int exponent;
    bool negative;
};

// (a2 a1 a0) * 2^scale, truncated to a Float128; the 192-bit number must not
// be 0.
Float128 normalize(std::uint64_t a2, std::uint64_t a1, std::uint64_t a0, int scale, bool negative) {
    int exponent = scale + 192;
    while (a2 == 0) {  // at most twice
        a2 = a1;
        a1 = a0;
        a0 = 0;
        exponent -= 64;
    }
    const int lz = std::countl_zero(a2);
    Uint128 top = {a2, a1};
    if (lz != 0) top = {(a2 << lz) | (a1 >> (64 - lz)), (a1 << lz) | (a0 >> (64 - lz))};
    return {top, exponent - lz, negative};
}

// a * b (64 by 128 bits, exact) times 2^scale, truncated to a Float128.
Float128 product(std::uint64_t a, Uint128 b, int scale, bool negative) {
    const Uint128 low = multiply(a, b.low);
    const Uint128 high = multiply(a, b.high);
    const Uint128 middle = Uint128{0, low.high} + Uint128{0, high.low};
    return normalize(high.high + middle.high, middle.low, low.low, scale, negative);
}

// a + b, with one truncation (below one unit of the larger's last place)
// when aligning and one when a carry shifts the sum.
Float128 add(Float128 a, Float128 b) {
    constexpr Uint128 zero = {0, 0};
    if (b.significand == zero) return a;
    if (a.significand == zero) return b;
    if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand)) {
        const Float128 c = a;
        a = b;
        b = c;
    }
    const int shift = a.exponent - b.exponent;
    const Uint128 aligned = shift_right(b.significand, shift);  // 0 from 128 on
    if (a.negative == b.negative) {
        const Uint128 sum = a.significand + aligned;
        if (!(sum < a.significand)) return {sum, a.exponent, a.negative};
        const Uint128 halved = shift_right(sum, 1);  // carried out
        return {{halved.high | (std::uint64_t{1} << 63), halved.low}, a.exponent + 1, a.negative};
    }
    const Uint128 difference = a.significand - aligned;
    if (difference == zero) return {zero, 0, false};
    return normalize(difference.high, difference.low, 0, a.exponent - 192, a.negative);
}

// Rounded to the nearest double, ties to even. The result is a normal number.
double to_double(Float128 w) {
    if (w.significand == Uint128{0, 0}) return 0.0;
    // The top 53 bits, and the 75 below them against their midpoint 2^74.
    std::uint64_t q = w.significand.high >> 11;
    const Uint128 rest = {w.significand.high & 0x7ff, w.significand.low};
    const Uint128 half = {std::uint64_t{1} << 10, 0};
    int exponent = w.exponent;
    if (half < rest || (rest == half && (q & 1) != 0)) ++q;
    if (q == std::uint64_t{1} << 53) {
        q >>= 1;
        ++exponent;
    }
    // w = q 2^(exponent - 53) = (q 2^-52) 2^(exponent - 1)
    const int biased = exponent - 1 + 1023;
    return std::bit_cast<double>((w.negative ? std::uint64_t{1} << 63 : 0) |
                                 (static_cast<std::uint64_t>(biased) << 52) | (q & fraction_mask));
}

// The terms of S(z) = ln(1 + z) / z = sum of (-z)^n / (n + 1), n < series_terms.
// The error of the accurate phase's sum E ln 2 + T_j + z S(z):
//   - the series cut after n = 16, |z|^17 / 18 with |z| < 2^-8:   < 2^-140 of S
//   - Horner's rule in 127-bit fixed point, each step truncated:  < 2.02 units of 2^-127 of S
//   - the product z S(z) and the two sums, each truncated once
//     (once more on a carry), and ln 2 and T_j rounded to 128 bits,
//     with |T_j| + |ln(1 + z)| <= 3 |ln x| (4a)
//   in all below 12 * 2^-127 < 2^-123 of |ln x|. That always rounds correctly:
// Lefevre and Muller's search for the worst cases of the double-precision
// logarithm ("Worst cases for correct rounding of the elementary functions in
// double precision", ARITH 15, 2001) found no input whose ln has more than 64
// equal bits after the rounding bit, so a relative error below 2^-118 is
// enough; and ln x is transcendental for x != 1 (Lindemann), so never exactly
// a midpoint.
constexpr int series_terms = 17;

// 1 / (n + 1) in 127-bit fixed point, truncated.
struct SeriesCoefficients {
    Uint128 c[series_terms];
    constexpr SeriesCoefficients() : c() {
        for (int n = 0; n < series_terms; ++n) {
            c[n] = divide(Uint128{std::uint64_t{1} << 63, 0}, static_cast<std::uint64_t>(n) + 1);
        }
    }
};
constexpr SeriesCoefficients series_coefficients;

// |Z| s 2^-62, truncated, for s in 127-bit fixed point below 2 and |Z| < 2^55.
inline Uint128 scale_by(std::uint64_t abs_z, Uint128 s) {
    return shift_left(multiply(abs_z, s.high), 2) + shift_right(multiply(abs_z, s.low), 62);
}

double accurate_phase(Parts p) {
    // 4a. Reduction, in integers: z = Z 2^-62 with Z = M R_j - 2^62 exactly;
    // E ln 2 + T_j = e ln 2 - ln r_j with E = e + 1 in the folded cells. Except
    // where that is 0, |ln x| >= 2^-9; |T_j| >= 2 |z| gives |ln x| >= |z| and
    // |T_j| + |ln(1 + z)| <= 3 |ln x| there (by the table's figures).
    const unsigned j = cell_of(p);
    const int big_e = p.e + (j >= fold_from ? 1 : 0);
    const std::int64_t big_z = scaled_z(p, reciprocal_numerators[j]);
    const bool z_negative = big_z < 0;
    const std::uint64_t abs_z =
        z_negative ? static_cast<std::uint64_t>(-big_z) : static_cast<std::uint64_t>(big_z);

    // 4b. Series: S(z) = 1 - z/2 + z^2/3 - ... by Horner's rule; every partial
    // sum lies in (0.99, 1.01).
    Uint128 s = series_coefficients.c[series_terms - 1];
    for (int n = series_terms - 2; n >= 0; --n) {
        const Uint128 zs = scale_by(abs_z, s);
        s = z_negative ? series_coefficients.c[n] + zs : series_coefficients.c[n] - zs;
    }
    Float128 sum = {{0, 0}, 0, false};
    if (abs_z != 0) sum = product(abs_z, s, -62 - 127, z_negative);  // z S(z)

    // 4c. The sum E ln 2 + T_j + z S(z), rounded once.
    const AccurateCell& t = accurate_cells[j];
    if (t.significand.high != 0) sum = add(sum, Float128{t.significand, t.exponent, j >= fold_from});
    if (big_e != 0) {
        const auto abs_e = static_cast<std::uint64_t>(big_e < 0 ? -big_e : big_e);
        sum = add(sum, product(abs_e, ln2_significand, -128, big_e < 0));
    }
    return to_double(sum);
}

// Kept out of line, so that the positive normal doubles run through ln alone.
[[gnu::noinline]] double ln_not_normal(double x) {
    double result;
    if (special(x, result)) return result;
    const Parts p = parts(x);
    if (fast_phase(p, result)) return result;
    return accurate_phase(p);
}

}  // namespace

double ln(double x) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    if (!positive_normal(bits)) [[unlikely]]
        return ln_not_normal(x);
    const Parts p = normal_parts(bits);
    double result;
    if (fast_phase(p, result)) [[likely]]
        return result;
    return accurate_phase(p);
}

bool ln_fast(double x, double& result) {
    if (special(x, result)) return true;
    return fast_phase(parts(x), result);
}

double ln_accurate(double x) {
    double result;
    if (special(x, result)) return result;
    return accurate_phase(parts(x));
}

}  // namespace kalmir::detail

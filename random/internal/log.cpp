// SPDX-License-Identifier: MIT
// The correctly rounded logarithm, in two phases (Ziv's strategy): a fast
// phase in double arithmetic that decides almost every input, and an accurate
// phase in integers for the few whose result its rounding test cannot decide.
//
//   1. Reduction (both phases). x = 2^e m, m in [1, 2); the top 8 bits of m's
//      fraction pick a cell j of one table (Tang's table-driven method) and a
//      reciprocal r_j = R_j / 1024 near 1/m, so that
//          ln x = e ln 2 - ln r_j + ln(1 + z),   z = m r_j - 1,  |z| < 2^-8,
//      z exact in the integers (z 2^62 = M R_j - 2^62, M the 53-bit
//      significand). The first cell has r = 1 and the last r = 1/2, so that
//      next to 1 (x in [1 - 2^-9, 1 + 2^-8): e = 0 in the first cell, e = -1
//      in the last) e ln 2 - ln r_j is 0 and z = x - 1, exact in double.
//   2. Second reduction (fast phase, away from 1). The top bits of z pick
//      r2 = 1 + k 2^-14 (k = -round(z 2^14), in [-64, 64]) and -ln r2 from a
//      second table of 129 cells:
//          ln(1 + z) = -ln r2 + ln(1 + z2),   z2 = (1 + z) r2 - 1,  |z2| < 0.75 2^-14,
//      z2 2^76 an integer below 2^62, exact in 64 bits. e ln 2, both tables'
//      logarithms and z2 are summed exactly in integers; ln(1 + z2) - z2 =
//      -z2^2/2 + z2^3/3 - ..., below 2^-29, in plain double, as away from 1
//      |ln x| >= 2^-9 and that term is at most 2^-20 of ln x.
//   3. Next to 1 (fast phase). ln(1 + z) = z - z^2/2 + z^3 q(z), the
//      critical sums exact as double-doubles (Dekker), z^3 q(z) in double.
//   4. Rounding test (fast phase). The result is returned where both ends of
//      an interval around it that holds ln x round to the same double.
//   5. Accurate phase. (a) The reduction of step 1 in integers, with the cells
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
#include <span>

#include "random/internal/uint128.h"

// The double-double steps need each operation rounded to double once, not kept
// wider (x87): 32-bit x86 builds must use SSE2 arithmetic (-msse2 -mfpmath=sse).
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must be evaluated in double");
static_assert(std::numeric_limits<double>::is_iec559, "double must be IEEE-754 binary64");

namespace kalmir::detail {
namespace {

// |T_j| = significand * 2^(exponent - 128), T_j = -ln r_j, or -ln(2 r_j) from
// fold_from on.
struct AccurateCell {
    Uint128 significand;
    int exponent;
};

// The cells of the reduction, in one object, so that one address reaches
// them all.
struct Cells {
    std::int64_t reciprocal[256];                    // R_j = 1024 r_j
    std::int64_t high[256], low[256];                // -ln r_j = high 2^-41 + low 2^-84
    std::int64_t second_high[129], second_low[129];  // -ln(1 + k 2^-14), k + 64
};

// The first cell above sqrt 2: there the accurate phase takes the exponent one
// up and T_j = -ln(2 r_j), so that T_j lies near 0 in every cell.
constexpr int fold_from = 106;

#include "random/internal/log_tables.inc"

// ---------------------------------------------------------------- reduction

// x = 2^e (1 + fraction 2^-52) for positive finite x, subnormals included.
struct Parts {
    std::int64_t e;
    std::uint64_t fraction;
};

constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << 52) - 1;

// One unsigned comparison: the sign and exponent bits, less 1, lie below
// 0x7fe for positive normal doubles only (0 and subnormals wrap round, the
// sign bit makes 0x800 or more).
inline bool positive_normal(std::uint64_t bits) {
    return (bits >> 52) - 1 < 0x7fe;
}

inline Parts normal_parts(std::uint64_t bits) {
    return {static_cast<std::int64_t>(bits >> 52) - 1023, bits & fraction_mask};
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

inline std::size_t cell_of(Parts p) {
    return static_cast<std::size_t>(p.fraction >> 44);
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

// Next to 1, the half-width of the rounding test's interval relative to the
// result h. ln x = h + t + delta with z = x - 1, |z| < 2^-8, and the sum h + t
// is off ln x by, relative to |ln x| >= |z| (1 - 2^-9):
//   - the roundings in z^3 q(z) (2^-50.6 of a term below 0.337 |z|^3): < 2^-68.1
//   - q's z^3 coefficient rounded to double:                             < 2^-71
//   - the economization, |z|^3 h^6 / 288 with h = 2^-8:                  < 2^-72.2
//   - the Taylor series cut after z^9:                                   < 2^-75.3
//   - d and d (s + z) / 2 added in double:                               < 2^-77
//   so |delta| < 2^-67.8 |ln x|, and |ln x| <= |h| (1 + 2^-16);
//   - the two sums that add h_low and cubic into t and the one that adds
//     err, each below 2^-53 (|t| + err) with |t| < 2^-17 |h|:            < 2^-68.4 |h|
//   in all below 2^-67 |h|, which 2^-65 |h| covers.
// The test fails for 1 input in 3000 to 4000 there (sampled).
constexpr double next_to_one_error_bound = 0x1p-65;

// x in [1 - 2^-9, 1 + 2^-8): ln x = ln(1 + z), z = x - 1.
inline bool next_to_one(double x, double& result) {
    // z = s + d with s the top 26 bits of z, so that s^2 is exact, and d
    // exact too; ln(1 + z) = z - z^2/2 + z^3 q(z), z^2 = s^2 + d (s + z), and
    // s - s^2/2 = h + h_low exactly.
    const double z = x - 1;  // exact: x lies in [1/2, 2]
    constexpr std::uint64_t top_26_bits = ~((std::uint64_t{1} << 27) - 1);
    const double s = std::bit_cast<double>(std::bit_cast<std::uint64_t>(z) & top_26_bits);
    const double d = z - s;
    double h, h_low;
    fast_two_sum(s, (-0.5 * s) * s, h, h_low);  // |s| >= s^2 / 2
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
    const double t = ((d - square_rest) + h_low) + cubic;

    // Rounding test (Ziv's): rounding is monotonic, so if h + (t - err) and
    // h + (t + err) round to the same double, so does every real between
    // them, ln x included.
    const double err = next_to_one_error_bound * h;  // of h's sign, which only swaps up and down
    const double up = h + (t + err);
    const double down = h + (t - err);
    result = up;
    return up == down;
}

// n times the unit in the last place of base = 1.5 2^b (2^(b-52)), for |n| <
// 2^51: exact, as base + n 2^(b-52) lies in (2^b, 2^(b+1)) and is what adding
// n to base's bits makes. One integer addition, no conversion.
inline double from_units(std::int64_t n, double base) {
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(n)) - base;
}

// The high part of e ln 2 - ln r_j, in units of 2^-41: 0 exactly next to 1
// (e = 0 in the first cell, e = -1 in the last), and at least 2^-9 (2^32
// units) in size elsewhere, as no other cell has r = 1 or r = 1/2.
inline std::int64_t first_high(Parts p) {
    return p.e * ln2_units_high + cells.high[cell_of(p)];
}

// Away from 1, the half-width of the rounding test's interval relative to the
// result h. With every integer part rounded to nearest (log_tables.inc),
//     ln x = h + l + (ln(1 + z2) - z2) + e d0 + d1 + d2,   |d_i| <= 2^-85,
// h = H 2^-41 and l = L 2^-84, and here |ln x| >= 2^-9 (x lies outside [1 -
// 2^-9, 1 + 2^-8)), |ln x| >= (|e| - 1) ln 2 for e < 0 and e ln 2 for e > 0;
// |z2| < 0x1.7fp-15 (log_tables.inc), so z2^2 < 2^-28.8; h and l are exact
// (below), and |l| < (|e| + 4) 2^-42. The sum h + ((p2 + p3) + ((l + err) +
// p4)) is off ln x by, relative to |ln x|:
//   - e d0 + d1 + d2, (|e| + 2) 2^-85, at most with e = -1:             < 2^-74.4
//   - the Taylor series of ln(1 + z2) - z2 cut after z2^5,
//     |z2|^6 / 6 / (1 - |z2|) < 2^-89.1:                                 < 2^-80.1
//   - z = Z rounded to double, off z2 by 2^-53 |z2|, which moves the
//     series by |z2| 2^-53 |z2| (1 + 2^-14) < 2^-81.8:                   < 2^-72.8
//   - p2 = -z^2/2 rounded once, 2^-53 z^2/2 < 2^-82.8:                   < 2^-73.8
//   - p3 = z^3/3, p4 = z^4 (-1/4 + z/5), below 2^-43.2 and 2^-59.6, each
//     within 6 2^-53 of itself:                                           < 2^-84
//   - p2 + p3 rounded, below 2^-53 2^-29.8:                              < 2^-73.8
//   - l + err and that + p4 rounded, below 2 2^-53 ((|e| + 4) 2^-42 + err
//     + 2^-59.6):                                                         < 2^-80
//   - the sum of those two rounded, below 2^-53 2^-29.7:                  < 2^-73.7
//   in all below 2^-71.2 |ln x|, and |ln x| <= |h| (1 + 2^-20), so below
//   2^-71.1 |h|, which 2^-70 |h| covers. (The scale factors 2^-76 of z,
//   folded into the constants, are powers of 2 that keep every product
//   normal, so they change no rounding.)
// The test fails for about 1 input in 90 000: 25 243 of the 2^31 - 1 unit
// draws k 2^-31 and 11 567 of the 1 065 353 215 floats in (0, 1) (the
// exhaustive scan), 1 in 89 000 doubles of random bit patterns (sampled).
constexpr double two_stage_error_bound = 0x1p-70;

inline bool two_stage(Parts p, double& result) {
    // First reduction (step 1): M R_j = 2^62 (1 + z), exact below 2^63.
    const std::size_t j = cell_of(p);
    const std::uint64_t big_m = p.fraction | (std::uint64_t{1} << 52);
    const std::uint64_t first = big_m * static_cast<std::uint64_t>(cells.reciprocal[j]);

    // Second reduction (step 2): w = 2^14 r2 = 2^14 - round(z 2^14) (halves
    // up), found without a table by one subtraction and one shift, and Z =
    // z2 2^76 = M R_j w - 2^76, which 64-bit arithmetic gives exactly, as
    // |Z| < 2^62.
    const std::uint64_t w = ((std::uint64_t{1} << 63) + (std::uint64_t{1} << 47) - 1 - first) >> 48;
    const auto big_z = static_cast<std::int64_t>(w * first);           // modulo 2^64
    const std::uint64_t second = w - ((std::uint64_t{1} << 14) - 64);  // k + 64

    // e ln 2 - ln r_j - ln r2 + z2 = H 2^-41 + L 2^-84 exactly, but for the
    // roundings of the tables' parts: H the high parts and the top of Z, L the
    // low parts and Z's 35 bits below 2^-41. |H 2^-41| < 2^10 (|ln x| < 745),
    // so that from_units converts H exactly; |L| < 2^52 (|e| <= 1074), so that
    // the conversion of L is exact too.
    const std::int64_t high = first_high(p) + cells.second_high[second] + (big_z >> 35);
    const std::int64_t low = p.e * ln2_units_low + cells.low[j] + cells.second_low[second] +
                             static_cast<std::int64_t>(static_cast<std::uint64_t>(big_z) << 29 >> 21);
    const double h = from_units(high, 0x1.8p11);
    const double l = static_cast<double>(low) * 0x1p-84;

    // Polynomial (step 2): ln(1 + z2) - z2 = -z^2/2 + z^3/3 + z^4 (-1/4 +
    // z/5) with z = zs 2^-76 and zs = Z rounded, the sums ordered so that
    // the terms ready first wait least.
    const double zs = static_cast<double>(big_z);
    constexpr double third = 1.0 / 3, fifth = 1.0 / 5;
    const double z2 = zs * zs;
    const double z4 = z2 * z2;
    const double quadratic = (-0x1p-153 * zs) * zs;
    const double cubic = ((third * 0x1p-228) * zs) * z2;
    const double rest = z4 * (-0x1p-306 + (fifth * 0x1p-380) * zs);

    // Rounding test (step 4), as next to 1; err is added to l, ready early,
    // so that it does not lengthen the chain from z.
    const double err = two_stage_error_bound * h;  // of h's sign
    const double up = h + ((quadratic + cubic) + ((l + err) + rest));
    const double down = h + ((quadratic + cubic) + ((l - err) + rest));
    result = up;
    return up == down;
}

inline bool fast_phase(Parts p, double x, double& result) {
    if (first_high(p) == 0) return next_to_one(x, result);
    return two_stage(p, result);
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
//     with |T_j| + |ln(1 + z)| <= 3 |ln x| (5a)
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
    // 5a. Reduction, in integers: z = Z 2^-62 with Z = M R_j - 2^62 exactly;
    // E ln 2 + T_j = e ln 2 - ln r_j with E = e + 1 in the folded cells. Except
    // where that is 0, |ln x| >= 2^-9; |T_j| >= 2 |z| gives |ln x| >= |z| and
    // |T_j| + |ln(1 + z)| <= 3 |ln x| there (by the table's figures).
    const std::size_t j = cell_of(p);
    const std::int64_t big_e = p.e + (j >= fold_from ? 1 : 0);
    const std::int64_t big_z = scaled_z(p, cells.reciprocal[j]);
    const bool z_negative = big_z < 0;
    const std::uint64_t abs_z =
        z_negative ? static_cast<std::uint64_t>(-big_z) : static_cast<std::uint64_t>(big_z);

    // 5b. Series: S(z) = 1 - z/2 + z^2/3 - ... by Horner's rule; every partial
    // sum lies in (0.99, 1.01).
    Uint128 s = series_coefficients.c[series_terms - 1];
    for (int n = series_terms - 2; n >= 0; --n) {
        const Uint128 zs = scale_by(abs_z, s);
        s = z_negative ? series_coefficients.c[n] + zs : series_coefficients.c[n] - zs;
    }
    Float128 sum = {{0, 0}, 0, false};
    if (abs_z != 0) sum = product(abs_z, s, -62 - 127, z_negative);  // z S(z)

    // 5c. The sum E ln 2 + T_j + z S(z), rounded once.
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
    if (fast_phase(p, x, result)) return result;
    return accurate_phase(p);
}

[[gnu::noinline]] double ln_next_to_one(double x) {
    double result;
    if (next_to_one(x, result)) return result;
    return accurate_phase(parts(x));
}

// One input of the lanes' pass: two_stage's result, and whether the input is
// one that ln takes elsewhere (not a positive normal double, next to 1) or
// whose rounding test failed. Without a branch, so that a loop of it runs in
// vector lanes: every input, even one that is not a positive normal double,
// reaches the tables' cells in range (the cell is the fraction's top bits, and
// the second cell follows from any significand), and its result is dropped.
inline bool two_stage_lane(double x, double& result) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const Parts p = normal_parts(bits);
    const bool decided = two_stage(p, result);
    // The three tests combined by &, without the branches of && that would
    // keep the loop out of the lanes (Clang warns of & between bools).
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wbitwise-instead-of-logical"
#endif
    return !(positive_normal(bits) & (first_high(p) != 0) & decided);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
}

// The pass of ln_each over up to lane_block inputs: the results two_stage
// decides, and the inputs ln must take itself marked. Built for the wide
// vectors of x86-64-v4 (AVX-512: 64-bit multiplications, gathers, and
// conversions between 64-bit integers and doubles in the lanes) and for the
// baseline, chosen at load time; both run the same IEEE operations in the same
// order, without contraction (-ffp-contract=off), so they give the same bits.
constexpr std::size_t lane_block = 256;
// GCC vectorizes the loop at -O2 only with its dynamic cost model (Clang's
// loop vectorizer needs no asking); the clones need the loader's ifunc.
#if defined(__GNUC__) && !defined(__clang__)
#define KALMIR_LOG_LANES_VECTORIZED __attribute__((optimize("tree-vectorize", "vect-cost-model=dynamic")))
#if defined(__x86_64__) && defined(__ELF__)
#define KALMIR_LOG_LANE_CLONES __attribute__((target_clones("arch=x86-64-v4", "default")))
#endif
#endif
#ifndef KALMIR_LOG_LANES_VECTORIZED
#define KALMIR_LOG_LANES_VECTORIZED
#endif
#ifndef KALMIR_LOG_LANE_CLONES
#define KALMIR_LOG_LANE_CLONES
#endif
KALMIR_LOG_LANE_CLONES KALMIR_LOG_LANES_VECTORIZED void two_stage_pass(const double* __restrict x,
                                                                       double* __restrict out,
                                                                       unsigned char* __restrict undecided,
                                                                       std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) undecided[i] = two_stage_lane(x[i], out[i]);
}
#undef KALMIR_LOG_LANES_VECTORIZED
#undef KALMIR_LOG_LANE_CLONES

}  // namespace

void ln_each(std::span<const double> x, std::span<double> out) {
    // The pass writes a buffer of its own, so that out may be x.
    double results[lane_block];
    unsigned char undecided[lane_block];
    for (std::size_t at = 0; at < x.size(); at += lane_block) {
        const std::size_t count = x.size() - at < lane_block ? x.size() - at : lane_block;
        two_stage_pass(x.data() + at, results, undecided, count);
        for (std::size_t i = 0; i < count; ++i) {
            out[at + i] = undecided[i] != 0 ? ln(x[at + i]) : results[i];
        }
    }
}

double ln(double x) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    if (!positive_normal(bits)) [[unlikely]]
        return ln_not_normal(x);
    const Parts p = normal_parts(bits);
    if (first_high(p) == 0) [[unlikely]]
        return ln_next_to_one(x);
    double result;
    if (two_stage(p, result)) [[likely]]
        return result;
    return accurate_phase(p);
}

bool ln_fast(double x, double& result) {
    if (special(x, result)) return true;
    return fast_phase(parts(x), x, result);
}

double ln_accurate(double x) {
    double result;
    if (special(x, result)) return result;
    return accurate_phase(parts(x));
}

}  // namespace kalmir::detail

// SPDX-License-Identifier: MIT
// Writes random/internal/log_tables.inc, the constant tables of the
// logarithm (random/internal/log.cpp), to standard output, computed with MPFR
// at 320 bits:
//
//     build/test/bin/log_tables > random/internal/log_tables.inc
//
// (the test log_tables_match_their_generator fails where the committed file
// differs from what this writes). For each of the 256 cells of the
// significand m in [1, 2): the reciprocal r = R / 1024 (R even); -ln r in
// double-double for the fast phase; and T_j rounded to a 128-bit significand
// for the accurate phase. T_j is -ln r, but in the cells from 106 on (m >= 1 +
// 106/256, above sqrt 2), where the accurate phase takes the exponent one up,
// it is -ln(2r) and lies near 0 like the cells near m = 1. The fast phase
// needs no such fold: the last cell's -ln r is ln 2 exactly as the fast phase
// splits it, so that -ln 2 + -ln r cancels to 0 there. Also ln 2 in both
// forms, and the coefficients of the fast phase's polynomial: the Taylor
// coefficients of ln(1 + z) to z^9, with the z^9 term replaced by Chebyshev
// economization over |z| <= 2^-8 (z^6 = h^6 (T_6(z/h) + 48 (z/h)^4 - 18
// (z/h)^2 + 1) / 32, h = 2^-8, T_6 dropped), which changes those of z^3, z^5
// and z^7.
//
// The file's head states the figures the error bounds in log.cpp rest on: the
// largest |z| = |m r - 1| of any cell, the smallest |ln x| where the table
// entry is not 0, and the smallest ratio of a nonzero entry to the largest |z|
// of its cell (above 2, so that |ln x| >= |z| there).
#include <cinttypes>
#include <cmath>
#include <cstdint>  // before mpfr.h, which then declares mpfr_get_uj
#include <cstdio>
#include <initializer_list>
#include <utility>

#include <mpfr.h>

namespace {

constexpr mpfr_prec_t precision = 320;
constexpr int fold_from = 106;

struct Mp {
    mpfr_t v;
    Mp() { mpfr_init2(v, precision); }
    ~Mp() { mpfr_clear(v); }
    Mp(const Mp&) = delete;
    Mp& operator=(const Mp&) = delete;
};

// |v| rounded to nearest at 128 bits, as significand (top bit set) and
// exponent e with |v| = significand * 2^(e - 128). v must not be 0.
void round_to_128_bits(const mpfr_t v, std::uint64_t& hi, std::uint64_t& lo, long& exponent) {
    mpfr_t w;
    mpfr_init2(w, 128);
    mpfr_abs(w, v, MPFR_RNDN);
    exponent = mpfr_get_exp(w);
    Mp s;
    mpfr_mul_2si(s.v, w, 128 - exponent, MPFR_RNDN);  // an integer in [2^127, 2^128)
    Mp h;
    mpfr_div_2ui(h.v, s.v, 64, MPFR_RNDN);
    mpfr_floor(h.v, h.v);
    hi = mpfr_get_uj(h.v, MPFR_RNDN);
    mpfr_mul_2ui(h.v, h.v, 64, MPFR_RNDN);
    mpfr_sub(s.v, s.v, h.v, MPFR_RNDN);
    lo = mpfr_get_uj(s.v, MPFR_RNDN);
    mpfr_clear(w);
}

// v = hi + lo with hi a multiple of 2^-42 (so that hi + k ln2_high is exact
// for |k| < 2^11) and lo rounded to nearest.
void double_double(const mpfr_t v, double& hi, double& lo) {
    Mp scaled;
    mpfr_mul_2si(scaled.v, v, 42, MPFR_RNDN);
    mpfr_rint(scaled.v, scaled.v, MPFR_RNDN);
    mpfr_div_2si(scaled.v, scaled.v, 42, MPFR_RNDN);
    hi = mpfr_get_d(scaled.v, MPFR_RNDN);  // exact
    Mp rest;
    mpfr_sub_d(rest.v, v, hi, MPFR_RNDN);
    lo = mpfr_get_d(rest.v, MPFR_RNDN);
}

}  // namespace

int main() {
    Mp ln2;
    mpfr_const_log2(ln2.v, MPFR_RNDN);
    // The high part has 42 bits, so that k * high is exact for |k| < 2^11.
    Mp ln2_high;
    mpfr_set(ln2_high.v, ln2.v, MPFR_RNDN);
    mpfr_prec_round(ln2_high.v, 42, MPFR_RNDN);
    Mp ln2_low;
    mpfr_sub(ln2_low.v, ln2.v, ln2_high.v, MPFR_RNDN);
    std::uint64_t ln2_wide_hi = 0;
    std::uint64_t ln2_wide_lo = 0;
    long ln2_wide_exponent = 0;
    round_to_128_bits(ln2.v, ln2_wide_hi, ln2_wide_lo, ln2_wide_exponent);

    double largest_z = 0;
    double smallest_result = 1;
    double smallest_entry_over_z = 1e300;  // |T_j| / largest |z| of cell j
    std::uint64_t wide_hi[256] = {};
    std::uint64_t wide_lo[256] = {};
    long wide_exponent[256] = {};
    long reciprocals[256] = {};
    double fast_high[256] = {};
    double fast_low[256] = {};
    for (int j = 0; j < 256; ++j) {
        // r = R / 1024 with R = 2 (512 / c rounded), c the centre of the
        // cell: r is a multiple of 2^-9, so that z = m r - 1, a multiple of
        // 2^-61 below 2^-8, is exact in double. The first cell takes r = 1
        // and the last r = 1/2 exactly, so that ln x near x = 1 is ln(1 + z)
        // alone.
        const double c = 1.0 + (j + 0.5) / 256.0;
        long big_r = 2 * std::lround(512.0 / c);
        if (j == 0) big_r = 1024;
        if (j == 255) big_r = 512;
        // Ends of the cell: m = 1 + j/256 and m = 1 + (j+1)/256 - 2^-52.
        const double m0 = 1.0 + j / 256.0;
        const double m1 = 1.0 + (j + 1) / 256.0 - 0x1p-52;
        const auto largest_cell_z = [&](long candidate) {
            const double rc = static_cast<double>(candidate) / 1024.0;
            double largest = 0;
            for (const double m : {m0, m1}) {
                const double z = m * rc - 1.0;  // rounded; enough for the bound
                if (z > largest) largest = z;
                if (-z > largest) largest = -z;
            }
            return largest;
        };
        // Where |T_j| would come below twice the largest |z| of the cell (the
        // cell below the last), the next R up keeps it above.
        if (j != 0 && j != 255) {
            const double entry =
                std::fabs(std::log(static_cast<double>(j >= fold_from ? 2 * big_r : big_r) / 1024.0));
            if (entry < 2 * largest_cell_z(big_r)) big_r += 2;
        }
        const double r = static_cast<double>(big_r) / 1024.0;
        const auto minus_ln = [](double v, Mp& out) {
            mpfr_set_d(out.v, v, MPFR_RNDN);
            mpfr_log(out.v, out.v, MPFR_RNDN);
            mpfr_neg(out.v, out.v, MPFR_RNDN);
        };
        Mp t;  // T_j
        minus_ln(j >= fold_from ? 2 * r : r, t);
        double th = 0;  // T_j's high part, for the bounds below
        double tl = 0;
        if (!mpfr_zero_p(t.v)) {
            double_double(t.v, th, tl);
            round_to_128_bits(t.v, wide_hi[j], wide_lo[j], wide_exponent[j]);
        }
        Mp minus_ln_r;
        minus_ln(r, minus_ln_r);
        if (!mpfr_zero_p(minus_ln_r.v)) double_double(minus_ln_r.v, fast_high[j], fast_low[j]);
        reciprocals[j] = big_r;
        const double cell_z = largest_cell_z(big_r);
        if (cell_z > largest_z) largest_z = cell_z;
        if (th != 0) {
            const double ratio = (th < 0 ? -th : th) / cell_z;
            if (ratio < smallest_entry_over_z) smallest_entry_over_z = ratio;
        }
        if (th != 0) {
            Mp y;
            for (const double m : {m0, m1}) {
                mpfr_set_d(y.v, m * r, MPFR_RNDN);
                mpfr_log(y.v, y.v, MPFR_RNDN);
                mpfr_add(y.v, y.v, t.v, MPFR_RNDN);
                const double a = mpfr_get_d(y.v, MPFR_RNDN);
                const double abs_a = a < 0 ? -a : a;
                if (abs_a < smallest_result) smallest_result = abs_a;
            }
        }
    }

    std::printf("// SPDX-License-Identifier: MIT\n");
    std::printf("// Written by tools/log_tables.cpp: regenerate, do not edit.\n");
    std::printf("//\n");
    std::printf("// What the error bounds of log.cpp rest on: the largest |z| of any cell is %a;\n",
                largest_z);
    std::printf("// the smallest |ln x| where the cell's entry is not 0 is %a; the smallest\n",
                smallest_result);
    std::printf("// |T_j| / largest |z| of cell j, T_j != 0, is %.6g.\n\n", smallest_entry_over_z);

    std::printf("// ln 2 with 42 bits in the high part (so that e * ln2_high is exact for |e| <\n");
    std::printf("// 2^11), and rounded to 128 bits as significand * 2^(%ld - 128).\n", ln2_wide_exponent);
    std::printf("constexpr double ln2_high = %a;\n", mpfr_get_d(ln2_high.v, MPFR_RNDN));
    std::printf("constexpr double ln2_low = %a;\n", mpfr_get_d(ln2_low.v, MPFR_RNDN));
    std::printf("constexpr Uint128 ln2_significand = {0x%016" PRIx64 ", 0x%016" PRIx64 "};\n\n", ln2_wide_hi,
                ln2_wide_lo);

    // c_n = 1/n + (1/9) w_n h^(9 - n), (n, w_n) = (3, 1/32), (5, -18/32),
    // (7, 48/32), h = 2^-8; the others are 1/n (signs alternate).
    std::printf("// The coefficients of z^3, z^5 and z^7 of the fast phase's polynomial,\n");
    std::printf("// economized over |z| <= 2^-8.\n");
    for (const auto& [n, w] :
         {std::pair{3L, 1.0 / 32}, std::pair{5L, -18.0 / 32}, std::pair{7L, 48.0 / 32}}) {
        Mp c;
        mpfr_set_d(c.v, w, MPFR_RNDN);  // exact
        mpfr_div_ui(c.v, c.v, 9, MPFR_RNDN);
        mpfr_mul_2si(c.v, c.v, -8 * (9 - n), MPFR_RNDN);
        Mp reciprocal;
        mpfr_set_ui(reciprocal.v, 1, MPFR_RNDN);
        mpfr_div_ui(reciprocal.v, reciprocal.v, static_cast<unsigned long>(n), MPFR_RNDN);
        mpfr_add(c.v, c.v, reciprocal.v, MPFR_RNDN);
        std::printf("constexpr double c%ld = %a;\n", n, mpfr_get_d(c.v, MPFR_RNDN));
    }

    std::printf("\n// Cell j: -ln r_j as a double-double whose high part is a multiple of 2^-42.\n");
    std::printf("constexpr FastCell fast_cells[256] = {\n");
    for (int j = 0; j < 256; ++j) std::printf("    {%a, %a},\n", fast_high[j], fast_low[j]);
    std::printf("};\n\n");

    std::printf("// Cell j: R_j = 1024 r_j.\n");
    std::printf("constexpr std::int64_t reciprocal_numerators[256] = {");
    for (int j = 0; j < 256; ++j) std::printf("%s%ld,", j % 16 == 0 ? "\n    " : " ", reciprocals[j]);
    std::printf("\n};\n\n");

    std::printf("// Cell j: |T_j| (-ln r_j, or -ln(2 r_j) from fold_from on) rounded to 128 bits,\n");
    std::printf("// significand * 2^(exponent - 128); T_j is negative from fold_from on.\n");
    std::printf("constexpr AccurateCell accurate_cells[256] = {\n");
    for (int j = 0; j < 256; ++j) {
        std::printf("    {{0x%016" PRIx64 ", 0x%016" PRIx64 "}, %ld},\n", wide_hi[j], wide_lo[j],
                    wide_exponent[j]);
    }
    std::printf("};\n");
    return std::fflush(stdout) == 0 ? 0 : 1;
}

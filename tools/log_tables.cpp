// SPDX-License-Identifier: MIT
// Writes random/internal/log_tables.inc, the constant tables of the
// logarithm (random/internal/log.cpp), to standard output, computed with MPFR
// at 320 bits:
//
//     build/test/bin/log_tables > random/internal/log_tables.inc
//
// (the test log_tables_match_their_generator fails where the committed file
// differs from what this writes). For each of the 256 cells of the
// significand m in [1, 2): the reciprocal r = R / 1024 (R even); -ln r for
// the fast phase as a high part in units of 2^-41 and a low part in units of
// 2^-84, both integers rounded to nearest; and T_j rounded to a 128-bit
// significand for the accurate phase. T_j is -ln r, but in the cells from 106
// on (m >= 1 + 106/256, above sqrt 2), where the accurate phase takes the
// exponent one up, it is -ln(2r) and lies near 0 like the cells near m = 1.
// The fast phase needs no such fold: the last cell's -ln r is ln 2, whose
// integer parts are the same, so that e ln 2 - ln r is 0 there for e = -1.
// Also ln 2 in both forms; the second table of the fast phase, 129 cells, one
// for each k in [-64, 64], with r2 = 1 + k 2^-14 and -ln r2 in the same
// integer parts; and the coefficients of the fast phase's polynomial next to
// 1: the Taylor coefficients of ln(1 + z) to z^9, with the z^9 term replaced
// by Chebyshev economization over |z| <= 2^-8 (z^6 = h^6 (T_6(z/h) + 48
// (z/h)^4 - 18 (z/h)^2 + 1) / 32, h = 2^-8, T_6 dropped), which changes those
// of z^3, z^5 and z^7.
//
// The file's head states the figures the error bounds in log.cpp rest on: the
// largest |z| = |m r - 1| of any cell, the smallest |ln x| where the table
// entry is not 0, the smallest ratio of a nonzero entry to the largest |z|
// of its cell (above 2, so that |ln x| >= |z| there), and the largest |z2| =
// |(1 + z) r2 - 1| of the second table, where k = -round(z 2^14).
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

// v = high 2^-41 + low 2^-84 + rest, high and low integers rounded to
// nearest, |rest| <= 2^-85.
void integer_parts(const mpfr_t v, long& high, long& low) {
    Mp scaled;
    mpfr_mul_2si(scaled.v, v, 41, MPFR_RNDN);
    mpfr_rint(scaled.v, scaled.v, MPFR_RNDN);
    high = mpfr_get_si(scaled.v, MPFR_RNDN);
    mpfr_div_2si(scaled.v, scaled.v, 41, MPFR_RNDN);
    Mp rest;
    mpfr_sub(rest.v, v, scaled.v, MPFR_RNDN);
    mpfr_mul_2si(rest.v, rest.v, 84, MPFR_RNDN);
    mpfr_rint(rest.v, rest.v, MPFR_RNDN);
    low = mpfr_get_si(rest.v, MPFR_RNDN);
}

}  // namespace

int main() {
    Mp ln2;
    mpfr_const_log2(ln2.v, MPFR_RNDN);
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
    long units_high[256] = {};
    long units_low[256] = {};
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
        const double th = mpfr_get_d(t.v, MPFR_RNDN);  // for the bounds below
        if (!mpfr_zero_p(t.v)) round_to_128_bits(t.v, wide_hi[j], wide_lo[j], wide_exponent[j]);
        Mp minus_ln_r;
        minus_ln(r, minus_ln_r);
        integer_parts(minus_ln_r.v, units_high[j], units_low[j]);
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

    // The second table: for n = round(z 2^14) (halves up), z in [(n - 1/2)
    // 2^-14, (n + 1/2) 2^-14) and within the largest |z| of the first table,
    // the cell k = -n has r2 = 1 + k 2^-14 and z2 = (1 + z) r2 - 1.
    long second_high[129] = {};
    long second_low[129] = {};
    double largest_z2 = 0;
    for (int k = -64; k <= 64; ++k) {
        Mp t;
        mpfr_set_si(t.v, (1L << 14) + k, MPFR_RNDN);
        mpfr_div_2ui(t.v, t.v, 14, MPFR_RNDN);  // r2, exact
        mpfr_log(t.v, t.v, MPFR_RNDN);
        mpfr_neg(t.v, t.v, MPFR_RNDN);
        integer_parts(t.v, second_high[k + 64], second_low[k + 64]);
        for (const double end : {(-k - 0.5) * 0x1p-14, (-k + 0.5) * 0x1p-14}) {
            const double z = end < -largest_z ? -largest_z : end > largest_z ? largest_z : end;
            Mp z2;
            mpfr_set_d(z2.v, z, MPFR_RNDN);
            mpfr_add_ui(z2.v, z2.v, 1, MPFR_RNDN);
            mpfr_mul_si(z2.v, z2.v, (1L << 14) + k, MPFR_RNDN);
            mpfr_div_2ui(z2.v, z2.v, 14, MPFR_RNDN);
            mpfr_sub_ui(z2.v, z2.v, 1, MPFR_RNDN);
            const double abs_z2 = std::fabs(mpfr_get_d(z2.v, MPFR_RNDA));
            if (abs_z2 > largest_z2) largest_z2 = abs_z2;
        }
    }
    long ln2_units_high = 0;
    long ln2_units_low = 0;
    integer_parts(ln2.v, ln2_units_high, ln2_units_low);

    std::printf("// SPDX-License-Identifier: MIT\n");
    std::printf("// Written by tools/log_tables.cpp: regenerate, do not edit.\n");
    std::printf("//\n");
    std::printf("// What the error bounds of log.cpp rest on: the largest |z| of any cell is %a;\n",
                largest_z);
    std::printf("// the smallest |ln x| where the cell's entry is not 0 is %a; the smallest\n",
                smallest_result);
    std::printf("// |T_j| / largest |z| of cell j, T_j != 0, is %.6g; the largest |z2| of the\n",
                smallest_entry_over_z);
    std::printf("// second table is below %a.\n\n", largest_z2);

    // c_n = 1/n + (1/9) w_n h^(9 - n), (n, w_n) = (3, 1/32), (5, -18/32),
    // (7, 48/32), h = 2^-8; the others are 1/n (signs alternate).
    std::printf("// The coefficients of z^3, z^5 and z^7 of the fast phase's polynomial next\n");
    std::printf("// to 1, economized over |z| <= 2^-8.\n");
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

    std::printf("\n// ln 2 rounded to 128 bits, significand * 2^(%ld - 128).\n", ln2_wide_exponent);
    std::printf("constexpr Uint128 ln2_significand = {0x%016" PRIx64 ", 0x%016" PRIx64 "};\n\n", ln2_wide_hi,
                ln2_wide_lo);

    std::printf("// ln 2 = high 2^-41 + low 2^-84, rounded to nearest.\n");
    std::printf("constexpr std::int64_t ln2_units_high = %ld;\n", ln2_units_high);
    std::printf("constexpr std::int64_t ln2_units_low = %ld;\n\n", ln2_units_low);

    const auto print_row = [](const long* v, int n, int per_line) {
        std::printf("    {");
        for (int i = 0; i < n; ++i) std::printf("%s%ld,", i % per_line == 0 ? "\n        " : " ", v[i]);
        std::printf("\n    },\n");
    };
    std::printf("constexpr Cells cells = {\n");
    std::printf("    // Cell j: R_j = 1024 r_j.\n");
    print_row(reciprocals, 256, 16);
    std::printf("    // Cell j: -ln r_j = high 2^-41 + low 2^-84, rounded to nearest.\n");
    print_row(units_high, 256, 6);
    print_row(units_low, 256, 6);
    std::printf("    // Second cell k + 64: -ln(1 + k 2^-14) = high 2^-41 + low 2^-84.\n");
    print_row(second_high, 129, 6);
    print_row(second_low, 129, 6);
    std::printf("};\n\n");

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

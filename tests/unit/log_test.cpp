// SPDX-License-Identifier: MIT
// The logarithm against MPFR's mpfr_log (53 bits, to nearest): both phases
// alone and together, on the published worst cases, on inputs the fast phase
// cannot decide, and on a fixed-seed sample of doubles over all exponents.
#include "random/internal/log.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <mpfr.h>

namespace {

using kalmir::detail::ln;
using kalmir::detail::ln_accurate;
using kalmir::detail::ln_fast;

std::uint64_t bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

// The correctly rounded logarithm.
double reference(double x) {
    mpfr_t v;
    mpfr_init2(v, 53);
    mpfr_set_d(v, x, MPFR_RNDN);
    mpfr_log(v, v, MPFR_RNDN);
    const double result = mpfr_get_d(v, MPFR_RNDN);
    mpfr_clear(v);
    return result;
}

// The bits of ln x after its rounding bit: whether the first of them differs
// from the rounding bit (ln x lies near a midpoint between two doubles, the
// hard case of rounding to nearest; else near a double, the hard case of the
// directed roundings), and how many equal that first one. The relative accuracy
// that rounding ln x takes is then about 2^-(54 + run).
struct Tail {
    bool near_midpoint;
    int run;
};

Tail tail(double x) {
    mpfr_t v;
    mpfr_init2(v, 320);
    mpfr_set_d(v, x, MPFR_RNDN);
    mpfr_log(v, v, MPFR_RNDN);
    mpfr_abs(v, v, MPFR_RNDN);
    mpfr_mul_2si(v, v, 53 - mpfr_get_exp(v), MPFR_RNDN);  // the rounding bit is the first after the point
    mpfr_frac(v, v, MPFR_RNDN);
    int bits[250];
    for (int& bit : bits) {
        mpfr_mul_2ui(v, v, 1, MPFR_RNDN);
        bit = mpfr_cmp_ui(v, 1) >= 0 ? 1 : 0;
        if (bit != 0) mpfr_sub_ui(v, v, 1, MPFR_RNDN);
    }
    mpfr_clear(v);
    int run = 1;
    while (run + 1 < 250 && bits[run + 1] == bits[1]) ++run;
    return {bits[1] != bits[0], run};
}

// ln, and each phase where it gives a result, equal MPFR's value bit for
// bit.
void expect_correctly_rounded(double x) {
    const double exact = reference(x);
    EXPECT_EQ(bits(ln(x)), bits(exact))
        << std::hexfloat << "ln(" << x << ") = " << ln(x) << ", not " << exact;
    EXPECT_EQ(bits(ln_accurate(x)), bits(exact)) << std::hexfloat << "accurate phase at " << x;
    double fast = 0;
    if (ln_fast(x, fast)) {
        EXPECT_EQ(bits(fast), bits(exact)) << std::hexfloat << "fast phase at " << x;
    }
}

TEST(Ln, SpecialValues) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double x, expected;
    } cases[] = {
        {0.0, -kInf}, {-0.0, -kInf}, {kInf, kInf},       {1.0, 0.0},  // +0, the sign checked below
        {-1.0, kNaN}, {-kInf, kNaN}, {-0x1p-1074, kNaN}, {kNaN, kNaN}, {-kNaN, kNaN},
    };
    for (const auto& c : cases) {
        for (const double result : {ln(c.x), ln_accurate(c.x)}) {
            if (std::isnan(c.expected)) {
                EXPECT_TRUE(std::isnan(result)) << c.x;
            } else {
                EXPECT_EQ(bits(result), bits(c.expected)) << c.x;
            }
        }
    }
}

// Inputs whose logarithm lies very near a double or a midpoint, with the run
// of equal bits after the rounding bit checked, so that a mistyped input
// cannot pass as a hard one:
// - the two hardest inputs of the natural logarithm over all doubles found by
//   Lefevre and Muller ("Worst cases for correct rounding of the elementary
//   functions in double precision", ARITH 15, 2001), both near a double;
// - the inputs nearest a midpoint among all unit draws k 2^-31 and among
//   3 * 10^8 random doubles, found with the scan of tests/exhaustive;
// - neighbours of 1, where ln x = z - z^2/2 + z^3/3 - ... and z^2/2 is a
//   midpoint.
TEST(Ln, HardestCases) {
    const struct {
        double x;
        bool near_midpoint;
        int run;
    } cases[] = {
        {0x1.62a88613629b6p+678, false, 64}, {0x1.ea71d85cee020p-509, false, 60},
        {0x1.ffca553p-1, true, 32},          {0x1.6c96cb4p-4, true, 30},
        {0x1.60f8146p-4, true, 30},          {0x1.aa259fbcp-1, true, 29},
        {0x1.fe7f733p-1, true, 28},          {0x1.cc159774p-1, true, 28},
        {0x1.2e8a2ec8p-1, true, 28},         {0x1.89260dc3b445fp+866, true, 27},
        {0x1.67820271ede3cp+52, true, 27},   {0x1.d6eba9927a2b8p-417, true, 27},
        {0x1.f75412ccf37a9p+929, true, 26},  {0x1.0000000000006p+0, true, 46},
        {0x1.0000000000014p+0, true, 43},    {0x1.ffffffffffffep-1, true, 52},
        {0x1.ffffffffffff4p-1, true, 46},
    };
    for (const auto& c : cases) {
        const Tail t = tail(c.x);
        EXPECT_EQ(t.near_midpoint, c.near_midpoint) << std::hexfloat << c.x;
        EXPECT_EQ(t.run, c.run) << std::hexfloat << c.x;
        expect_correctly_rounded(c.x);
    }
}

// Inputs whose fast phase's rounding test fails (found by sampling), from
// every region: random doubles, unit draws k 2^-31 and floats (all on the
// two-stage route), the neighbours of 1 on both sides (where ln x is z - z^2/2
// + ..., near a midpoint when z^2/2 is one) and subnormals.
TEST(Ln, InputsTheFastPhaseCannotDecide) {
    const double cases[] = {
        0x1.2f67edf784c47p+2, 0x1.b50233484f12bp+919, 0x1.52c8a6c3d21e7p+556,  0x1.15ba9108p-2,
        0x1.75298e98p-2,      0x1.48bd7b2p-4,         0x1.afdb4cp-100,         0x1.de74acp-117,
        0x1.8d55d2p-1,        0x1.0000000000006p+0,   0x1.0000000000014p+0,    0x1.000000000001cp+0,
        0x1.0000000000048p+0, 0x1.ffffffffffffep-1,   0x1.ffffffffffff4p-1,    0x1.fffffffffffd8p-1,
        0x1.fffffffffffc8p-1, 0x0.9ddba67c58cdp-1022, 0x0.16f16964d46bep-1022, 0x0.540cf9e2fa8bcp-1022,
    };
    for (const double x : cases) expect_correctly_rounded(x);
}

// Inputs where the fast phase's sum alone, without its rounding test, gives
// the wrong double (found with the test's margin set to 0, by sampling and
// among the hardest cases above): unit draws on the two-stage route (the first
// three) and next to 1, and doubles within 2^-19 of 1.
TEST(Ln, InputsTheFastSumAloneRoundsWrongly) {
    const double cases[] = {
        0x1.aa259fbcp-1, 0x1.fe7f733p-1,       0x1.fed97e54p-1,      0x1.ff62c528p-1,
        0x1.ff0041cp-1,  0x1.ffffe49701d96p-1, 0x1.fffff61538676p-1, 0x1.ffffd4ee269cep-1,
    };
    for (const double x : cases) expect_correctly_rounded(x);
}

// Unit draws next to the cells of 1, where |ln x| is smallest away from 1 and
// the two-stage route's last term, z2^5/5, decides the double (found with
// that term left out).
TEST(Ln, InputsTheLastTermDecides) {
    for (const double x : {0x1.fdb0a69p-1, 0x1.fdd867bcp-1, 0x1.fd61689p-1}) expect_correctly_rounded(x);
}

// The ends of the range and of the cells: subnormals, the largest double,
// the fold at sqrt 2, the neighbours of 1 and of the powers of 2; the doubles
// nearest 1 / r for every reciprocal r = R / 1024 of the table's kind (R
// even), with their neighbours, where z is 0 or below 2^-52 and the fast
// phase's cut of z leaves nothing but its rest; and, for the same r, the
// doubles nearest the ends of the second stage's cells, z = (n + 1/2) 2^-14,
// where its choice of r2 = 1 - n 2^-14 changes and |z2| is largest.
TEST(Ln, EdgesOfTheReduction) {
    std::vector<double> cases = {
        0x1p-1074,
        0x3p-1074,
        0x1.fffffffffffffp-1023,
        0x1p-1022,
        0x1.fffffffffffffp+1023,
        0x1.6a09e667f3bcdp+0,
        0x1.6a09e667f3bccp+0,
        0x1.6ap+0,
        0x1.69fffffffffffp+0,
        0x1.6bp-1,
        0x1.0000000000001p+0,
        0x1.fffffffffffffp-1,
        0x1.fffffffffffffp+0,
        0x1.01p+0,
        0x1.00fffffffffffp+0,
        0x1.ffp-1,
        0x1.fefffffffffffp-1,
        2.0,
        0.5,
        10.0,
    };
    for (int j = 0; j < 256; ++j) {  // both ends of each cell of the table
        cases.push_back(1.0 + j / 256.0);
        cases.push_back(1.0 + (j + 1) / 256.0 - 0x1p-52);
    }
    for (int big_r = 512; big_r <= 1024; big_r += 2) {
        const double m = 1024.0 / big_r;
        for (const double x : {std::nextafter(m, 0.0), m, std::nextafter(m, 2.0)}) {
            cases.push_back(x);
            cases.push_back(x * 0x1p-7);
        }
        for (int n = -64; n < 64; ++n) {
            const double end = (1.0 + (n + 0.5) * 0x1p-14) * (1024.0 / big_r);
            if (end < 1.0 || end >= 2.0) continue;
            for (const double x : {std::nextafter(end, 0.0), end, std::nextafter(end, 2.0)}) {
                cases.push_back(x * 0x1p-3);
            }
        }
    }
    for (const double x : cases) expect_correctly_rounded(x);
}

// Doubles with uniformly random bit patterns (so every exponent, subnormals
// included, about equally often), unit draws k 2^-31, and doubles within 2^-20
// of 1, all from fixed seeds.
TEST(Ln, RandomSample) {
    std::mt19937_64 random(20261222);
    for (int i = 0; i < 100000; ++i) {
        const double x = std::bit_cast<double>(random() % 0x7ff0000000000000);
        if (x != 0) expect_correctly_rounded(x);
        const auto k = random() % 0x7fffffff + 1;
        expect_correctly_rounded(static_cast<double>(k) * 0x1p-31);
        const auto offset = static_cast<double>(random() % (std::uint64_t{1} << 33)) - 0x1p32;
        expect_correctly_rounded(1.0 + offset * 0x1p-52);
    }
}

}  // namespace

// The correctly rounded logarithm, in two phases (Ziv's strategy).
//
// Both phases reduce x = 2^e m, m in [1, 2), with one table (Tang's
// table-driven method): the top 8 bits of the fraction of m pick a cell j and a
// reciprocal r_j = R_j / 1024 near 1/m, so that
//
//     ln x = E ln 2 + T_j + ln(1 + z),    z = m r_j - 1,  |z| < 2^-8,
//
// with E = e and T_j = -ln r_j, or, in the cells above sqrt 2 (j >= 106),
// E = e + 1 and T_j = -ln(2 r_j). The first cell has r = 1 and the last r =
// 1/2, so near x = 1 the result is ln(1 + z) alone and keeps its relative
// accuracy. z is exact: m r_j is the product of a 53-bit and a 10-bit
// integer. Except where T_j = 0 and E = 0, |ln x| >= 2^-9; and |T_j| + |ln(1 +
// z)| <= 2 |ln x| there (the table generator, tests/exhaustive/log_tables.cpp,
// prints the bounds it depends on).
//
// Fast phase, in double and double-double arithmetic (Dekker's and Knuth's
// error-free sums and Dekker's exact product with Veltkamp's split):
// ln(1 + z) = z - z^2/2 + z^3 q(z), q the Taylor polynomial to z^9, with z and
// z^2 as double-doubles and z^3 q(z) in double. Its error, relative to ln x,
// is below 2^-67: truncation 2^-75, the low part of z left out of z^3 q(z)
// 2^-69, rounding in z^3 q(z) 2^-68.5, the last sums 2^-70, the table and
// ln 2 (double-doubles) 2^-95. The rounding test (Ziv's) asks whether both ends
// of the interval of relative width 2^-66 around the result round to the same
// double; the margin covers the rounding of the test's own terms. It fails for
// about 1 input in 1000.
//
// Accurate phase, in integers: z = Z 2^-62 with Z = M R_j - 2^62 exactly (M
// the 53-bit significand); ln(1 + z) = z S(z), S(z) = sum of (-z)^n / (n + 1)
// to n = 16, by Horner's rule in 127-bit fixed point (error below 2.02 units of
// 2^-127); then E ln 2 + T_j + z S(z) in a float of a 128-bit significand
// (each product and sum truncated once, ln 2 and T_j rounded to 128 bits).
// The relative error is below 12 * 2^-127 < 2^-123. Lefevre and Muller's
// search for the worst cases of the double-precision logarithm ("Worst cases
// for correct rounding of the elementary functions in double precision",
// ARITH 15, 2001) found no input whose ln has more than 64 equal bits after
// the rounding bit, so a relative error below 2^-118 always rounds correctly;
// ln x is transcendental for x != 1 (Lindemann), so never exactly a midpoint.
//
// Only binary64 +, -, * and integer operations: no long double, no fused
// multiply-add (the build has -ffp-contract=off), no library call.
#include "random/internal/log.h"

#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>

// The double-double steps need each operation rounded to double once, not kept
// wider (x87): 32-bit x86 builds must use SSE2 arithmetic (-msse2 -mfpmath=sse).
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must be evaluated in double");
static_assert(std::numeric_limits<double>::is_iec559, "double must be IEEE-754 binary64");

namespace kalmir::detail {
namespace {

using u64 = std::uint64_t;
using i64 = std::int64_t;
__extension__ typedef unsigned __int128 u128;

constexpr int kFoldFrom = 106;  // the first cell above sqrt 2, whose E is e + 1

// ln 2 with 42 bits in the high part (so that E * kLn2High is exact for |E| <
// 2^11), and rounded to 128 bits as significand * 2^-128.
constexpr double kLn2High = 0x1.62e42fefa38p-1;
constexpr double kLn2Low = 0x1.ef35793c7673p-45;
constexpr u128 kLn2Wide = (u128{0xb17217f7d1cf79ab} << 64) | 0xc9e3b39803f2f6af;

// Cell j: r_j, and T_j (-ln r_j, or -ln(2 r_j) from kFoldFrom on) as a
// double-double. Written by tests/exhaustive/log_tables.cpp.
struct Cell {
    double r, t_high, t_low;
};
constexpr Cell kCells[256] = {
    {0x1p+0, 0x0p+0, 0x0p+0},
    {0x1.fdp-1, 0x1.8121214586b54p-8, 0x1.c14b9f9377a1dp-65},
    {0x1.fbp-1, 0x1.41929f96832fp-7, -0x1.c5517f64bc223p-61},
    {0x1.f9p-1, 0x1.c317384c75f06p-7, 0x1.806208c04c22p-61},
    {0x1.f7p-1, 0x1.228fb1fea2e28p-6, -0x1.cd7b66e01c26dp-61},
    {0x1.f5p-1, 0x1.63d6178690bd6p-6, -0x1.8ed4d357c9c97p-64},
    {0x1.f38p-1, 0x1.94f6b99a24475p-6, 0x1.ef96cf7f51618p-60},
    {0x1.f18p-1, 0x1.d6b2725979802p-6, 0x1.2bcb91f1e6b27p-62},
    {0x1.ef8p-1, 0x1.0c58fa19dfaaap-5, -0x1.d158b17912f05p-59},
    {0x1.ed8p-1, 0x1.2d7ae5c3c5baep-5, -0x1.ca2ced33683f7p-59},
    {0x1.ecp-1, 0x1.466aed42de3eap-5, -0x1.cdd6f7f4a137ep-59},
    {0x1.eap-1, 0x1.67c94f2d4bb58p-5, 0x1.0413e6505e603p-59},
    {0x1.e8p-1, 0x1.894aa149fb343p-5, 0x1.a8be97660a23dp-60},
    {0x1.e68p-1, 0x1.a282b8a936171p-5, -0x1.6603bf238a4eap-59},
    {0x1.e48p-1, 0x1.c441e06f72a9ep-5, 0x1.f49850d154acap-60},
    {0x1.e3p-1, 0x1.dda8adc67ee4ep-5, 0x1.4e6c986f44c55p-59},
    {0x1.e1p-1, 0x1.ffa6911ab9301p-5, -0x1.cd9f1f95c2eedp-59},
    {0x1.dfp-1, 0x1.10e45b3cae831p-4, -0x1.a4a128d192686p-58},
    {0x1.dd8p-1, 0x1.1dbd2643d190bp-4, 0x1.26cbbe249fc08p-59},
    {0x1.dcp-1, 0x1.2aa04a44717a5p-4, -0x1.d15d38d2fa3f7p-58},
    {0x1.dap-1, 0x1.3bdf5a7d1ee64p-4, 0x1.7a976d3b5b45fp-59},
    {0x1.d88p-1, 0x1.48dae4bc31018p-4, 0x1.6c8230802fa96p-58},
    {0x1.d68p-1, 0x1.5a3abb01ade25p-4, 0x1.d279abe85fab6p-58},
    {0x1.d5p-1, 0x1.674f089365a7ap-4, -0x1.9acd8b33f8fdcp-58},
    {0x1.d38p-1, 0x1.746e100226ed9p-4, 0x1.748f0ef16ce8dp-59},
    {0x1.d18p-1, 0x1.85fd927506a48p-4, -0x1.819970c1c76cdp-60},
    {0x1.dp-1, 0x1.9335e5d594989p-4, -0x1.478a85704ccb7p-58},
    {0x1.ce8p-1, 0x1.a0792e9277cacp-4, 0x1.8c9b2957205c6p-58},
    {0x1.cc8p-1, 0x1.b23965a52ffp-4, 0x1.3622bd91f0d86p-58},
    {0x1.cbp-1, 0x1.bf968769fca11p-4, -0x1.cdc9f6f5f38c7p-59},
    {0x1.c98p-1, 0x1.ccfedbfee13a8p-4, 0x1.197f3892ad2bap-59},
    {0x1.c8p-1, 0x1.da727638446a2p-4, 0x1.401fa71733019p-58},
    {0x1.c68p-1, 0x1.e7f1691a32d3ep-4, 0x1.d321c420330f3p-59},
    {0x1.c5p-1, 0x1.f57bc7d9005dbp-4, -0x1.9361574fb24e2p-58},
    {0x1.c3p-1, 0x1.03cdc0a51ec0dp-3, 0x1.39e2d3f8b7d1p-57},
    {0x1.c18p-1, 0x1.0aa06912675d5p-3, 0x1.cc51f9bdae72dp-57},
    {0x1.cp-1, 0x1.1178e8227e47cp-3, -0x1.0e63a5f01c691p-58},
    {0x1.be8p-1, 0x1.185747dbecf34p-3, -0x1.777484c96e5d5p-57},
    {0x1.bdp-1, 0x1.1f3b925f25d41p-3, 0x1.62c9ef939ac5dp-59},
    {0x1.bb8p-1, 0x1.2625d1e6ddf57p-3, -0x1.2c5e13c7b03d6p-57},
    {0x1.bap-1, 0x1.2d1610c86813ap-3, -0x1.499a3f25af95fp-58},
    {0x1.b88p-1, 0x1.340c59741142ep-3, 0x1.18413163ccbdp-59},
    {0x1.b7p-1, 0x1.3b08b6757f2a9p-3, 0x1.70d6cdf05266cp-60},
    {0x1.b58p-1, 0x1.420b32740fdd4p-3, -0x1.41642d0442295p-57},
    {0x1.b4p-1, 0x1.4913d8333b561p-3, -0x1.0d5604930f135p-58},
    {0x1.b28p-1, 0x1.5022b292f6a45p-3, 0x1.7fcda896de0e9p-62},
    {0x1.b18p-1, 0x1.54dabc26105d2p-3, -0x1.011a372f27d11p-57},
    {0x1.bp-1, 0x1.5bf406b543db2p-3, -0x1.1f5b44c0df7e7p-61},
    {0x1.ae8p-1, 0x1.6313a37335d76p-3, 0x1.05586f0ac97d8p-57},
    {0x1.adp-1, 0x1.6a399dabbd383p-3, 0x1.96332bd4b341fp-57},
    {0x1.ab8p-1, 0x1.716600c914054p-3, 0x1.b157cec383873p-57},
    {0x1.aa8p-1, 0x1.7631d82935a86p-3, 0x1.047074183dfcbp-58},
    {0x1.a9p-1, 0x1.7d6903caf5adp-3, -0x1.ac5f0c075b847p-59},
    {0x1.a78p-1, 0x1.84a6b759f512fp-3, -0x1.0055bf0c11f3dp-57},
    {0x1.a6p-1, 0x1.8beafeb38fe8cp-3, 0x1.55aa8b6997a4p-58},
    {0x1.a5p-1, 0x1.90c6db9fcbcd9p-3, 0x1.054473941ad99p-57},
    {0x1.a38p-1, 0x1.981634011aa75p-3, 0x1.bb3d208bc42a7p-57},
    {0x1.a2p-1, 0x1.9f6c407089664p-3, 0x1.35a19605e67efp-59},
    {0x1.a1p-1, 0x1.a454082e6ab05p-3, 0x1.df207dc5c34c6p-58},
    {0x1.9f8p-1, 0x1.abb55c31693adp-3, -0x1.6b2bc53360abap-58},
    {0x1.9ep-1, 0x1.b31d8575bce3dp-3, -0x1.6353ab386a94dp-57},
    {0x1.9dp-1, 0x1.b811730b823d2p-3, 0x1.a0ee735d9f0ecp-60},
    {0x1.9b8p-1, 0x1.bf851c067555fp-3, -0x1.c9810a959106ap-61},
    {0x1.9ap-1, 0x1.c6ffbc6f00f71p-3, -0x1.8e58b2c57a4a5p-57},
    {0x1.99p-1, 0x1.cc000c9db3c52p-3, 0x1.53d154280394fp-57},
    {0x1.978p-1, 0x1.d38666871f465p-3, -0x1.42ce24caf02f9p-58},
    {0x1.968p-1, 0x1.d88e93fb2f45p-3, 0x1.affb96815e081p-57},
    {0x1.95p-1, 0x1.e020cc6235ab5p-3, 0x1.fea48dd7b81d1p-58},
    {0x1.94p-1, 0x1.e530effe71012p-3, 0x1.2276041f43042p-59},
    {0x1.928p-1, 0x1.eccf2c8fe920ap-3, -0x1.8e8f9d590196p-58},
    {0x1.918p-1, 0x1.f1e75fadf9bdep-3, 0x1.d4da27c093199p-57},
    {0x1.9p-1, 0x1.f991c6cb3b379p-3, 0x1.f665066f980a2p-57},
    {0x1.8fp-1, 0x1.feb2233ea07cdp-3, 0x1.8de00938b4c4p-61},
    {0x1.8ep-1, 0x1.01eae5626c691p-2, -0x1.18290bd2932e2p-59},
    {0x1.8c8p-1, 0x1.05c8be0d9635ap-2, 0x1.e38ef996b0c96p-58},
    {0x1.8b8p-1, 0x1.085eb8f8ae797p-2, 0x1.513f45fe7a977p-56},
    {0x1.8ap-1, 0x1.0c42d676162e3p-2, 0x1.162c79d5d11eep-58},
    {0x1.89p-1, 0x1.0edd060b78081p-2, -0x1.92b49ef282b09p-57},
    {0x1.88p-1, 0x1.1178e8227e47cp-2, -0x1.0e63a5f01c691p-57},
    {0x1.868p-1, 0x1.1565eed455fc3p-2, 0x1.4a4092a8bb5ep-58},
    {0x1.858p-1, 0x1.180618ef18adfp-2, 0x1.003792c71a98p-56},
    {0x1.848p-1, 0x1.1aa7fd638d33fp-2, -0x1.f569e908600b2p-57},
    {0x1.83p-1, 0x1.1e9e1678899f4p-2, 0x1.512c3749a1e4ep-56},
    {0x1.82p-1, 0x1.214456d0eb8d4p-2, 0x1.f7ae91aeba60ap-57},
    {0x1.81p-1, 0x1.23ec5991eba49p-2, 0x1.bb75d1addf87p-60},
    {0x1.8p-1, 0x1.269621134db92p-2, 0x1.e0efadd9db02bp-56},
    {0x1.7e8p-1, 0x1.2a982269a3dbfp-2, 0x1.38d546bd18905p-56},
    {0x1.7d8p-1, 0x1.2d46602adcceep-2, 0x1.7911955f3520fp-56},
    {0x1.7c8p-1, 0x1.2ff66b04ea9d4p-2, 0x1.2dabe191d1c94p-56},
    {0x1.7b8p-1, 0x1.32a84565120a8p-2, -0x1.b5fb19428a75ep-57},
    {0x1.7a8p-1, 0x1.355bf1bd82c8bp-2, -0x1.9b8964f0e80dcp-57},
    {0x1.79p-1, 0x1.396ce359bbf54p-2, -0x1.ce2b31b31e8bp-58},
    {0x1.78p-1, 0x1.3c25277333184p-2, -0x1.2ad27e50a8ec6p-56},
    {0x1.77p-1, 0x1.3edf463c1683ep-2, 0x1.83d680d3c1084p-56},
    {0x1.76p-1, 0x1.419b423d5e8c7p-2, 0x1.0dbb243827392p-57},
    {0x1.75p-1, 0x1.44591e0539f49p-2, -0x1.2b125247b0fa5p-56},
    {0x1.74p-1, 0x1.4718dc271c41bp-2, 0x1.8fb4c14c56eefp-60},
    {0x1.73p-1, 0x1.49da7f3bcc41fp-2, -0x1.9964a168ccacap-57},
    {0x1.718p-1, 0x1.4e0086dd8bacap-2, 0x1.6d5e1bb877c2ep-56},
    {0x1.708p-1, 0x1.50c6f1d11b97cp-2, 0x1.94817d83d3edp-56},
    {0x1.6f8p-1, 0x1.538f4af8f72fep-2, -0x1.fe8dd55c19315p-56},
    {0x1.6e8p-1, 0x1.565995069514cp-2, 0x1.7f4aeb71dce6p-56},
    {0x1.6d8p-1, 0x1.5925d2b112a59p-2, 0x1.4b0b52198dbd9p-61},
    {0x1.6c8p-1, 0x1.5bf406b543db2p-2, -0x1.1f5b44c0df7e7p-60},
    {0x1.6b8p-1, 0x1.5ec433d5c35aep-2, -0x1.cbdbac5d0228ep-57},
    {0x1.6a8p-1, 0x1.61965cdb02c1fp-2, -0x1.5ac078911cb74p-58},
    {0x1.698p-1, -0x1.615ddb4bec13cp-2, -0x1.f2a42f012c6e2p-56},
    {0x1.688p-1, -0x1.5e87b20c2954ap-2, 0x1.738446382fc51p-59},
    {0x1.678p-1, -0x1.5baf846aa1b19p-2, -0x1.17078c05bf27dp-56},
    {0x1.668p-1, -0x1.58d54f86e02f2p-2, -0x1.f30a795214b66p-57},
    {0x1.658p-1, -0x1.55f9107a43ee2p-2, 0x1.91de37d2989eep-56},
    {0x1.648p-1, -0x1.531ac457ee77ep-2, -0x1.dbec98a8071bdp-59},
    {0x1.638p-1, -0x1.503a682cb1cb3p-2, 0x1.91e2df36b99dep-58},
    {0x1.628p-1, -0x1.4d57f8fefe27fp-2, -0x1.267fd06868642p-57},
    {0x1.62p-1, -0x1.4be5f957778a1p-2, 0x1.259b35b04813dp-57},
    {0x1.61p-1, -0x1.49006804009d1p-2, 0x1.9ffc341f177dcp-57},
    {0x1.6p-1, -0x1.4618bc21c5ec2p-2, -0x1.f42decdeccf1dp-56},
    {0x1.5fp-1, -0x1.432ef2a04e814p-2, 0x1.29931715ac903p-56},
    {0x1.5ep-1, -0x1.404308686a7e4p-2, 0x1.0bcfb6082ce6dp-56},
    {0x1.5dp-1, -0x1.3d54fa5c1f71p-2, 0x1.e3265c6a1c98dp-56},
    {0x1.5cp-1, -0x1.3a64c556945eap-2, 0x1.c68651945f97cp-57},
    {0x1.5bp-1, -0x1.3772662bfd85bp-2, 0x1.b5629d8117de7p-59},
    {0x1.5a8p-1, -0x1.35f865c93293ep-2, -0x1.0d8af2d5b0557p-59},
    {0x1.598p-1, -0x1.3302c16586588p-2, -0x1.7dc2a3e08aa16p-56},
    {0x1.588p-1, -0x1.300aead06350cp-2, 0x1.52e91406a8a04p-57},
    {0x1.578p-1, -0x1.2d10dec508583p-2, -0x1.87dc220d4d94cp-58},
    {0x1.568p-1, -0x1.2a1499f762bc9p-2, -0x1.02b831548f4a6p-58},
    {0x1.56p-1, -0x1.2895a13de86a3p-2, -0x1.7ad24c13f040ep-56},
    {0x1.55p-1, -0x1.2596010df763ap-2, 0x1.0f76c57075e9ep-58},
    {0x1.54p-1, -0x1.22941fbcf7966p-2, 0x1.76f5eb09628afp-56},
    {0x1.53p-1, -0x1.1f8ff9e48a2f3p-2, 0x1.c9fdf9a0c4b07p-56},
    {0x1.528p-1, -0x1.1e0d0c33716bep-2, -0x1.e55361a93fe61p-57},
    {0x1.518p-1, -0x1.1b05791f07b49p-2, 0x1.466dc55e2d052p-56},
    {0x1.508p-1, -0x1.17fb98e15095dp-2, -0x1.7458b5d97ba9dp-56},
    {0x1.4f8p-1, -0x1.14ef67f88685ap-2, -0x1.66880da1b13e4p-58},
    {0x1.4fp-1, -0x1.136870293a8bp-2, -0x1.7b66298edd24ap-56},
    {0x1.4ep-1, -0x1.1058bf9ae4ad5p-2, -0x1.89fa0ab4cb31dp-58},
    {0x1.4dp-1, -0x1.0d46b579ab74bp-2, -0x1.03ec81c3cbd92p-57},
    {0x1.4cp-1, -0x1.0a324e27390e3p-2, -0x1.7dcfde8061c03p-56},
    {0x1.4b8p-1, -0x1.08a73667c57afp-2, -0x1.d40c5a328e6c6p-60},
    {0x1.4a8p-1, -0x1.058f3c703ebc6p-2, 0x1.9af348dab5c3cp-58},
    {0x1.498p-1, -0x1.0274dc16c232fp-2, -0x1.e89cf835c278p-57},
    {0x1.49p-1, -0x1.00e6c45ad501dp-2, 0x1.cb9568ff6feadp-57},
    {0x1.48p-1, -0x1.fb9186d5e3e2bp-3, 0x1.caaae64f21acbp-57},
    {0x1.478p-1, -0x1.f871b28955045p-3, -0x1.4ad6c8812d31ap-63},
    {0x1.468p-1, -0x1.f22e5e72f105dp-3, -0x1.61d7d037c1899p-57},
    {0x1.458p-1, -0x1.ebe61f4dd7b0bp-3, 0x1.4cc3f7293285cp-59},
    {0x1.45p-1, -0x1.e8c0252aa5a6p-3, 0x1.6e03a39bfc89bp-59},
    {0x1.44p-1, -0x1.e27076e2af2e6p-3, 0x1.61578001e0162p-59},
    {0x1.43p-1, -0x1.dc1bca0abec7dp-3, -0x1.834c51998b6fcp-57},
    {0x1.428p-1, -0x1.d8ef91af31d5ep-3, 0x1.7f0d931e0e2cap-60},
    {0x1.418p-1, -0x1.d293581b6b3e7p-3, 0x1.c04a2aa97ac8ep-58},
    {0x1.41p-1, -0x1.cf6354e09c5dcp-3, -0x1.239a07d55b695p-57},
    {0x1.4p-1, -0x1.c8ff7c79a9a22p-3, 0x1.4f689f8434012p-57},
    {0x1.3f8p-1, -0x1.c5cba543ae425p-3, 0x1.62134bab038d8p-57},
    {0x1.3e8p-1, -0x1.bf601bb0e44e2p-3, 0x1.56b83c874aaf4p-57},
    {0x1.3ep-1, -0x1.bc286742d8cd6p-3, -0x1.4fce744870f55p-58},
    {0x1.3dp-1, -0x1.b5b519e8fb5a4p-3, -0x1.ba27fdc19e1ap-57},
    {0x1.3cp-1, -0x1.af3c94e80bff3p-3, 0x1.398cff3641985p-58},
    {0x1.3b8p-1, -0x1.abfe5ae46124cp-3, 0x1.ea72be27390fp-57},
    {0x1.3a8p-1, -0x1.a57df28244dcdp-3, 0x1.b9af132a24e39p-59},
    {0x1.3ap-1, -0x1.a23bc1fe2b563p-3, -0x1.93711b07a998cp-59},
    {0x1.39p-1, -0x1.9bb362e7dfb83p-3, -0x1.575e31f003e0cp-57},
    {0x1.388p-1, -0x1.986d3228180cap-3, 0x1.2a6c8af000189p-58},
    {0x1.378p-1, -0x1.91dcc8c340bdep-3, -0x1.aaf77bfd17182p-58},
    {0x1.37p-1, -0x1.8e928de886d41p-3, 0x1.569d851a5677p-57},
    {0x1.36p-1, -0x1.87fa06520c911p-3, 0x1.bf7fdbfa08d9ap-57},
    {0x1.358p-1, -0x1.84abb75865139p-3, -0x1.5482c750b9638p-58},
    {0x1.35p-1, -0x1.815c0a14357ebp-3, 0x1.4be48073a0564p-58},
    {0x1.34p-1, -0x1.7ab890210d909p-3, -0x1.be36b2d6a0608p-59},
    {0x1.338p-1, -0x1.7764c128f2127p-3, -0x1.240d1e78f44cep-57},
    {0x1.328p-1, -0x1.70b8f97a1aa75p-3, -0x1.93daa56fbafd6p-58},
    {0x1.32p-1, -0x1.6d60fe719d21dp-3, 0x1.caae268ecd179p-57},
    {0x1.31p-1, -0x1.66acd4272ad51p-3, 0x1.0900e4e1ea8b2p-58},
    {0x1.308p-1, -0x1.6350a28aaa758p-3, 0x1.3f547e9c51633p-57},
    {0x1.3p-1, -0x1.5ff3070a793d4p-3, 0x1.bc60efafc6f6ep-58},
    {0x1.2fp-1, -0x1.59338d9982086p-3, 0x1.65d22aa8ad7cfp-58},
    {0x1.2e8p-1, -0x1.55d1ad4232d6fp-3, 0x1.ac8966e060839p-58},
    {0x1.2d8p-1, -0x1.4f099f4a230b2p-3, -0x1.a0a02a1b24794p-61},
    {0x1.2dp-1, -0x1.4ba36f39a55e5p-3, -0x1.68981bcc36756p-57},
    {0x1.2c8p-1, -0x1.483bccce6e3ddp-3, -0x1.29391fb1b4b22p-57},
    {0x1.2b8p-1, -0x1.41682bf727bcp-3, 0x1.1c207e127261bp-59},
    {0x1.2bp-1, -0x1.3dfc2b0ecc62ap-3, 0x1.ab3a8e7d81017p-58},
    {0x1.2ap-1, -0x1.371fc201e8f74p-3, -0x1.de6cb62af18ap-58},
    {0x1.298p-1, -0x1.33af575770e4fp-3, -0x1.9945fce5491eap-57},
    {0x1.29p-1, -0x1.303d718e47fd3p-3, 0x1.6b9c7d96091fap-63},
    {0x1.28p-1, -0x1.29552f81ff523p-3, -0x1.301771c407dbfp-57},
    {0x1.278p-1, -0x1.25ded0abc6ad2p-3, 0x1.eac3a26edd19cp-58},
    {0x1.27p-1, -0x1.2266f190a5acbp-3, -0x1.f547bf1809e88p-57},
    {0x1.26p-1, -0x1.1b72ad52f67ap-3, -0x1.483023472cd74p-58},
    {0x1.258p-1, -0x1.17f6458fca611p-3, 0x1.4bdb0dc8fdffap-63},
    {0x1.25p-1, -0x1.14785846742acp-3, -0x1.a28813e3a7f07p-57},
    {0x1.24p-1, -0x1.0d77e7cd08e59p-3, -0x1.9a5dc5e9030acp-57},
    {0x1.238p-1, -0x1.09f561ee719c3p-3, -0x1.f51d505cb0b76p-58},
    {0x1.23p-1, -0x1.0671512ca596ep-3, -0x1.50c647eb86499p-58},
    {0x1.228p-1, -0x1.02ebb42bf3d4bp-3, 0x1.f4b9c01cb92c6p-59},
    {0x1.218p-1, -0x1.f7b79fec37ddfp-4, 0x1.87e897ed01783p-59},
    {0x1.21p-1, -0x1.f0a30c01162a6p-4, -0x1.85f325c5bbacdp-58},
    {0x1.208p-1, -0x1.e98b549671467p-4, -0x1.d227143a5a998p-58},
    {0x1.2p-1, -0x1.e27076e2af2e6p-4, 0x1.61578001e0162p-60},
    {0x1.1fp-1, -0x1.d4313d66cb35dp-4, -0x1.790dd951d90fap-58},
    {0x1.1e8p-1, -0x1.cd0cdbf8c13e1p-4, -0x1.36d4375d0c271p-58},
    {0x1.1ep-1, -0x1.c5e548f5bc743p-4, -0x1.5d617ef8161b1p-60},
    {0x1.1dp-1, -0x1.b78c82bb0eda1p-4, -0x1.0878cf0327e21p-61},
    {0x1.1c8p-1, -0x1.b05b49bee43fep-4, -0x1.160c7c252f298p-58},
    {0x1.1cp-1, -0x1.a926d3a4ad563p-4, -0x1.942f48aa70ea9p-58},
    {0x1.1b8p-1, -0x1.a1ef1d8061cd4p-4, -0x1.76df97bcb177fp-60},
    {0x1.1bp-1, -0x1.9ab42462033adp-4, 0x1.2099e1c184e8ep-59},
    {0x1.1ap-1, -0x1.8c345d6319b21p-4, 0x1.4a697ab3424a9p-61},
    {0x1.198p-1, -0x1.84ef898e8282ap-4, -0x1.96dcb441b9227p-59},
    {0x1.19p-1, -0x1.7da766d7b12cdp-4, 0x1.eeedfcdd94131p-58},
    {0x1.188p-1, -0x1.765bf23a6be13p-4, -0x1.0ff28ef6a592fp-58},
    {0x1.18p-1, -0x1.6f0d28ae56b4cp-4, 0x1.906d99184b992p-58},
    {0x1.17p-1, -0x1.60658a93750c4p-4, 0x1.388458ec21b6ap-58},
    {0x1.168p-1, -0x1.590cafdf01c28p-4, -0x1.3d5c8aaea76d2p-58},
    {0x1.16p-1, -0x1.51b073f06183fp-4, -0x1.a49e39a1a8be4p-58},
    {0x1.158p-1, -0x1.4a50d3aa1b04p-4, -0x1.ecf768c1dd57bp-61},
    {0x1.15p-1, -0x1.42edcbea646fp-4, -0x1.ddd4f935996c9p-59},
    {0x1.14p-1, -0x1.341d7961bd1d1p-4, 0x1.b599f227becbbp-58},
    {0x1.138p-1, -0x1.2cb0283f5de1fp-4, 0x1.d359a8fde8adep-60},
    {0x1.13p-1, -0x1.253f62f0a1417p-4, 0x1.c125963fc4cfdp-62},
    {0x1.128p-1, -0x1.1dcb263db1944p-4, -0x1.3d7a7a2605718p-58},
    {0x1.12p-1, -0x1.16536eea37ae1p-4, 0x1.79da3e8c22cdap-60},
    {0x1.118p-1, -0x1.0ed839b5526fep-4, -0x1.7256ea8988a68p-61},
    {0x1.11p-1, -0x1.075983598e471p-4, -0x1.80da5333c45b8p-59},
    {0x1.1p-1, -0x1.f0a30c01162a6p-5, -0x1.85f325c5bbacdp-59},
    {0x1.0f8p-1, -0x1.e19070c276016p-5, 0x1.19918a7a17dc1p-59},
    {0x1.0fp-1, -0x1.d276b8adb0b52p-5, -0x1.1e3c53257fd47p-61},
    {0x1.0e8p-1, -0x1.c355dd0921f2dp-5, 0x1.9b2a03e3be3a7p-60},
    {0x1.0ep-1, -0x1.b42dd711971bfp-5, 0x1.eb9759c130499p-60},
    {0x1.0d8p-1, -0x1.a4fe9ffa3d235p-5, 0x1.28100a49366b4p-62},
    {0x1.0dp-1, -0x1.95c830ec8e3ebp-5, -0x1.f5a0e80520bf2p-59},
    {0x1.0c8p-1, -0x1.868a83083f6cfp-5, 0x1.d09a5634943dbp-61},
    {0x1.0cp-1, -0x1.77458f632dcfcp-5, -0x1.18d3ca87b9296p-59},
    {0x1.0bp-1, -0x1.58a5bafc8e4d5p-5, 0x1.ce55c2b4e2b72p-59},
    {0x1.0a8p-1, -0x1.494acc34d911cp-5, -0x1.e295bf491ccc5p-59},
    {0x1.0ap-1, -0x1.39e87b9febd6p-5, 0x1.5bfa937f551bbp-59},
    {0x1.098p-1, -0x1.2a7ec2214e873p-5, -0x1.8856e9c01e6ddp-61},
    {0x1.09p-1, -0x1.1b0d98923d98p-5, 0x1.e9ae889bac481p-60},
    {0x1.088p-1, -0x1.0b94f7c196176p-5, -0x1.da43f761f4dc4p-59},
    {0x1.08p-1, -0x1.f829b0e7833p-6, -0x1.33e3f04f1ef23p-60},
    {0x1.078p-1, -0x1.d91a66c543cc4p-6, 0x1.d34e608cbdaabp-62},
    {0x1.07p-1, -0x1.b9fc027af9198p-6, 0x1.0ae69229dc868p-64},
    {0x1.068p-1, -0x1.9ace7551cc514p-6, -0x1.3409c1df8167fp-60},
    {0x1.06p-1, -0x1.7b91b07d5b11bp-6, 0x1.5b602ace3a51p-60},
    {0x1.058p-1, -0x1.5c45a51b8d389p-6, 0x1.b10b6c3ec21b4p-60},
    {0x1.05p-1, -0x1.3cea44346a575p-6, 0x1.0cb5a902b3a1cp-62},
    {0x1.048p-1, -0x1.1d7f7eb9eebe7p-6, 0x1.d41fe63d2dbf9p-61},
    {0x1.04p-1, -0x1.fc0a8b0fc03e4p-7, 0x1.83092c59642a1p-62},
    {0x1.038p-1, -0x1.bcf712c74384cp-7, 0x1.f6842688f499ap-62},
    {0x1.03p-1, -0x1.7dc475f810a77p-7, 0x1.16d7687d3df21p-62},
    {0x1.028p-1, -0x1.3e7295d25a7d9p-7, 0x1.ff29a11443a06p-65},
    {0x1.02p-1, -0x1.fe02a6b106789p-8, 0x1.e44b7e3711ebfp-67},
    {0x1.018p-1, -0x1.7ee11ebd82e94p-8, 0x1.61e96e2fc5d9p-62},
    {0x1.01p-1, -0x1.ff00aa2b10bcp-9, -0x1.2821ad5a6d353p-63},
    {0x1p-1, 0x0p+0, 0x0p+0},
};

// |T_j| rounded to 128 bits: significand (high, low 64 bits) and exponent e,
// |T_j| = significand * 2^(e - 128); its sign is that of t_high.
struct WideCell {
    u64 high, low;
    int exponent;
};
constexpr WideCell kWideCells[256] = {
    {0x0000000000000000, 0x0000000000000000, 0},  {0xc09090a2c35aa070, 0x52e7e4dde874dace, -7},
    {0xa0c94fcb41977c75, 0x5d013687bbab5b4f, -6}, {0xe18b9c263af83300, 0xc411809843f823b1, -6},
    {0x9147d8ff51713e32, 0x84991fe3d92d82e5, -5}, {0xb1eb0bc3485eafce, 0x25659506c6d1eb7c, -5},
    {0xca7b5ccd1223abdf, 0x2d9efea2c2f14822, -5}, {0xeb59392cbcc01095, 0xe5c8f8f35934cc8c, -5},
    {0x862c7d0cefd54c5d, 0x4e9d0dda1f532a5d, -4}, {0x96bd72e1e2dd6c6b, 0xa625992f811c0707, -4},
    {0xa33576a16f1f4c64, 0x521016bd904dc968, -4}, {0xb3e4a796a5dac208, 0x27cca0bcc06c2f92, -4},
    {0xc4a550a4fd9a19a8, 0xbe97660a23cc540d, -4}, {0xd1415c549b0b8533, 0xf881b8eb62bab7bb, -4},
    {0xe220f037b954f1f4, 0x9850d154ac982132, -4}, {0xeed456e33f72729c, 0xd930de898a98ec56, -4},
    {0xffd3488d5c980464, 0xc1c0d47a226c8afe, -4}, {0x88722d9e574184b6, 0xbdae5cdb2f436998, -3},
    {0x8ede9321e8c85926, 0xcbbe249fc07ea79d, -3}, {0x9550252238bd245d, 0x458e5a0b811c5975, -3},
    {0x9defad3e8f73217a, 0x976d3b5b45f6ca0b, -3}, {0xa46d725e1880c2d9, 0x0461005f52b0d3e6, -3},
    {0xad1d5d80d6f12ba4, 0xf357d0bf56b8db6c, -3}, {0xb3a78449b2d3ccca, 0x64e9980e04876c57, -3},
    {0xba3708011376c974, 0x8f0ef16ce8c9494a, -3}, {0xc2fec93a83523f3f, 0x33479f1c49948c91, -3},
    {0xc99af2eaca4c4570, 0xeaf51f66692844ba, -3}, {0xd03c97493be56319, 0x3652ae40b8bce3ce, -3},
    {0xd91cb2d297f8026c, 0x457b23e1b0bbe491, -3}, {0xdfcb43b4fe508632, 0x36090a0c73971592, -3},
    {0xe67f6dff709d4119, 0x7f3892ad2b9f8a9e, -3}, {0xed393b1c22351280, 0x3f4e2e660317d55f, -3},
    {0xf3f8b48d1969f1d3, 0x21c420330f287e37, -3}, {0xfabde3ec802ed4d9, 0x3d51609b63b91789, -3},
    {0x81e6e0528f606a73, 0xc5a7f16fa2014916, -2}, {0x8550348933aeab98, 0xa3f37b5ce5a55e1f, -2},
    {0x88bc74113f23def1, 0x9c5a0fe396f40f1e, -2}, {0x8c2ba3edf6799d11, 0x16f66d23455732cb, -2},
    {0x8f9dc92f92ea08b1, 0x64f7c9cd62e639be, -2}, {0x9312e8f36efab5a7, 0x43d8709f853a5663, -2},
    {0x968b08643409ceb6, 0x65c0da506a088484, -2}, {0x9a062cba08a1708c, 0x2098b1e65e7de50e, -2},
    {0x9d845b3abf95485c, 0x35b37c1499af5d95, -2}, {0xa105993a07ee9d7d, 0x37a5f77bad58b2d6, -2},
    {0xa489ec199dab06f2, 0xa9fb6cf0ecb411b7, -2}, {0xa81159497b522817, 0xfcda896de0e93bc2, -2},
    {0xaa6d5e13082e8dfd, 0xcb91a1b05dddfddc, -2}, {0xadfa035aa1ed8fdc, 0x149767e410316d2c, -2},
    {0xb189d1b99aebb20a, 0xb0de1592fb078178, -2}, {0xb51cced5de9c1b2c, 0x6657a96683e3e82d, -2},
    {0xb8b300648a02a362, 0xaf9d87070e689afc, -2}, {0xbb18ec149ad43104, 0x7074183dfcac23d5, -2},
    {0xbeb481e57ad67f29, 0xd079fc523dcbd3ab, -2}, {0xc2535bacfa8975ff, 0x5481e7dc1857671f, -2},
    {0xc5f57f59c7f46155, 0xaa8b6997a402bf30, -2}, {0xc8636dcfe5e6ca0a, 0x88e72835b3292d50, -2},
    {0xcc0b1a008d53ab76, 0x7a41178854d5a827, -2}, {0xcfb6203844b3209a, 0xd0cb02f33f79c16c, -2},
    {0xd22a0417355829df, 0x207dc5c34c646174, -2}, {0xd5daae18b49d6694, 0xd43acc9f54604e3d, -2},
    {0xd98ec2bade71e539, 0x58a98f2ad65bee9b, -2}, {0xdc08b985c11e9068, 0x3b9cd767c3b1ac53, -2},
    {0xdfc28e033aaaf7c6, 0xcfdead4ddf2bd94d, -2}, {0xe37fde37807b84e3, 0x4e9a750b6b68781d, -2},
    {0xe600064ed9e292a7, 0xa2a8500729dd1cd2, -2}, {0xe9c333438fa326bd, 0x31db350fd06e208f, -2},
    {0xec4749fd97a2835f, 0xf72d02bc101b88c9, -2}, {0xf01066311ad5a9fe, 0xa48dd7b81d0e1d78, -2},
    {0xf29877ff38809091, 0x3b020fa1820c9492, -2}, {0xf6679647f4904e71, 0x7062a6fe69fb40d8, -2},
    {0xf8f3afd6fcdef3a9, 0xb44f81263323283e, -2}, {0xfcc8e3659d9bcbec, 0xca0cdf301431b60f, -2},
    {0xff59119f503e6831, 0xbc012716987ff9ce, -2}, {0x80f572b1363487b9, 0xf5bd0b5b3479d5f4, -1},
    {0x82e45f06cb1ad0f1, 0xc77ccb5864b0bdf5, -1}, {0x842f5c7c573cbaa2, 0x7e8bfcf52edeac0a, -1},
    {0x86216b3b0b17188b, 0x163ceae88f720f1e, -1}, {0x876e8305bc04066d, 0x4b610d7d4f74d26b, -1},
    {0x88bc74113f23def1, 0x9c5a0fe396f40f1e, -1}, {0x8ab2f76a2afe18a5, 0x2049545daf023d7a, -1},
    {0x8c030c778c56fa00, 0x6f258e35300bd940, -1}, {0x8d53feb1c699f60a, 0x9616f79ff4e546cc, -1},
    {0x8f4f0b3c44cfa2a2, 0x586e9343c9cfdbac, -1}, {0x90a22b6875c6a1f7, 0xae91aeba609c8877, -1},
    {0x91f62cc8f5d24837, 0x6eba35bbf0df4b13, -1}, {0x934b1089a6dc93c1, 0xdf5bb3b60554e152, -1},
    {0x954c1134d1edfa71, 0xaa8d7a3120904846, -1}, {0x96a330156e6772f2, 0x232abe6a41d4106b, -1},
    {0x97fb3582754ea25b, 0x57c323a3928e7a02, -1}, {0x995422b289053e4a, 0x04e6bd758a24e2ab, -1},
    {0x9aadf8dec1645664, 0x769b0f17f24405e5, -1}, {0x9cb671acddfa9f18, 0xea672670ba8144a2, -1},
    {0x9e1293b9998c1daa, 0x5b035eae273a855f, -1}, {0x9f6fa31e0b41f307, 0xad01a7821087332d, -1},
    {0xa0cda11eaf46390d, 0xbb2438273918db7e, -1}, {0xa22c8f029cfa45a9, 0xdb5b709e0b69e773, -1},
    {0xa38c6e138e20d831, 0xf698298adddd7f32, -1}, {0xa4ed3f9de620f666, 0x9b5e973353638c11, -1},
    {0xa700436ec5d652da, 0xbc3770ef85b8d2af, -1}, {0xa86378e88dcbe329, 0x02fb07a7d9f3a036, -1},
    {0xa9c7a57c7b97ec02, 0xe45547cd9d626744, -1}, {0xab2cca834a8a62fe, 0x95d6e3b9cbf78cff, -1},
    {0xac92e9588952c814, 0xb0b52198dbd91536, -1}, {0xadfa035aa1ed8fdc, 0x149767e410316d2c, -1},
    {0xaf6219eae1ad6e34, 0x2453a2fdd7267d23, -1}, {0xb0cb2e6d8160f752, 0x9fc3b771a462ec36, -1},
    {0xb0aeeda5f609e3e5, 0x485e0258dc41f6e6, -1}, {0xaf43d90614aa4fa3, 0x1eee71f40ebd607a, -1},
    {0xadd7c23550d8ca2e, 0x0f180b7e4f99e682, -1}, {0xac6aa7c3701791f3, 0x0a795214b667f7b8, -1},
    {0xaafc883d21f70cdc, 0x43905acec2497667, -1}, {0xa98d622bf73bf076, 0xfb262a01c6f32d75, -1},
    {0xa81d341658e59737, 0x0e9064a33113598a, -1}, {0xa6abfc7f7f13f926, 0x7fd06868641ec8dc, -1},
    {0xa5f2fcabbbc506da, 0x64ca4fb7ec323d73, -1}, {0xa4803402004e8660, 0x03cbe0e8824116c8, -1},
    {0xa30c5e10e2f613e8, 0x5bd9bd99e39a20af, -1}, {0xa197795027409dac, 0xd9d1d4a6df960355, -1},
    {0xa0218434353f1de8, 0x6093efa632530ac8, -1}, {0x9eaa7d2e0fb87c39, 0xb3472bc6ce648a7a, -1},
    {0x9d3262ab4a2f4e39, 0x79ae6ba06846fadf, -1}, {0x9bb93315fec2d792, 0xa7589fba0865790e, -1},
    {0x9afc32e49949f043, 0x62bcb56c155c43db, -1}, {0x998160b2c32c42fb, 0x8547c11542cdb396, -1},
    {0x9805756831a85ead, 0x16ebf9575fc53569, -1}, {0x96886f62842c18c3, 0xee1106a6ca61d8c8, -1},
    {0x950a4cfbb15e4881, 0x5c18aa47a5325207, -1}, {0x944ad09ef4351af5, 0xa49827e081cb16b5, -1},
    {0x92cb0086fbb1cf78, 0x449d47c50b1182ce, -1}, {0x914a0fde7bcb2d12, 0x1429ed3aea197a5d, -1},
    {0x8fc7fcf24517946c, 0x040cbe769f2c6792, -1}, {0x8f068619b8b5f1e5, 0x5361a93fe615b3bf, -1},
    {0x8d82bc8f83da4573, 0x247543a5f5b45bc1, -1}, {0x8bfdcc70a84aeae8, 0xb16bb2f753a0e944, -1},
    {0x8a77b3fc4342d0b3, 0x4406d0d89f20962d, -1}, {0x89b438149d4582f6, 0xcc531dba493eb5a5, -1},
    {0x882c5fcd7256a8c4, 0xfd055a6598e7c29a, -1}, {0x86a35abcd5ba5903, 0xec81c3cbd925cccf, -1},
    {0x851927139c871afb, 0x9fbd00c38061c51c, -1}, {0x84539b33e2bd783a, 0x818b4651cd8cc9cb, -1},
    {0x82c79e381f5e2f32, 0x865b92a51e1daed4, -1}, {0x813a6e0b611979e8, 0x9cf835c27803ade4, -1},
    {0x8073622d6a80e634, 0x6a97009015316071, -1}, {0xfdc8c36af1f1546a, 0xaa3361bca6965049, -2},
    {0xfc38d944aa82280a, 0x56b64409698d3024, -2}, {0xf9172f397882eac3, 0xafa06f831323e037, -2},
    {0xf5f30fa6ebd85759, 0x9e046b66bd1ccd3a, -2}, {0xf460129552d2ff48, 0xfe2e3201bb2bbdc7, -2},
    {0xf1383b7157972f4f, 0x543fff0ff4f0aaee, -2}, {0xee0de5055f63eb06, 0x98a33316df83ba57, -2},
    {0xec77c8d798eaefa0, 0x3c9b387c74d71da2, -2}, {0xe949ac0db59f363f, 0xb5d556853723d28e, -2},
    {0xe7b1aa704e2ee247, 0x340faab6d2ad083c, -2}, {0xe47fbe3cd4d10d61, 0x2ec0f797fdcd1257, -2},
    {0xe2e5d2a1d721253b, 0xd968a9f8e50b73e1, -2}, {0xdfb00dd872270d52, 0x8f86f16aa175559a, -2},
    {0xde1433a16c66b14f, 0xce744870f54f0f16, -2}, {0xdada8cf47dad2374, 0x4ffb833c3409ee78, -2},
    {0xd79e4a7405ff96c6, 0x7300c9be67ae5d9e, -2}, {0xd5ff2d7230925c2b, 0x1a83b18de2021fcc, -2},
    {0xd2bef941226e6723, 0x28766aed8e39268b, -2}, {0xd11de0ff15ab18c9, 0xb88d83d4cc613f20, -2},
    {0xcdd9b173efdc1aae, 0xbc63e007c184a1e5, -2}, {0xcc3699140c064ed5, 0x93750fffe7686e9f, -2},
    {0xc8ee6461a05ef1aa, 0xf77bfd1718247f8a, -2}, {0xc74946f4436a0552, 0xc4f5cb531201c0d1, -2},
    {0xc3fd032906488481, 0x00480bee4cbbd695, -2}, {0xc255dbac3289c954, 0x82c750b96380973d, -2},
    {0xc0ae050a1abf56b4, 0x1b7f8c5fa9c50d6f, -2}, {0xbd5c481086c848df, 0x1b596b5030403240, -2},
    {0xbbb2609479093a48, 0x1a3cf1e899b99ffd, -2}, {0xb85c7cbd0d53a993, 0xdaa56fbafd5c4e6e, -2},
    {0xb6b07f38ce90e46a, 0xa3b2e265d0de37da, -2}, {0xb3566a13956a86f6, 0xff1b1e1574d9fd54, -2},
    {0xb1a85145553abd81, 0x5702c75d3999e69f, -2}, {0xaff983853c9e9e43, 0x9f105039091dd7f3, -2},
    {0xac99c6ccc1042e9a, 0x2dd5575283158388, -2}, {0xaae8d6a1196b7653, 0x76991f9f7c69ba56, -2},
    {0xa784cfa511859034, 0x140543648f28ae69, -2}, {0xa5d1b79cd2af2ad1, 0x3037986ceabfbed0, -2},
    {0xa41de667371eea52, 0x723f6369644749b0, -2}, {0xa0b415fb93ddff71, 0xefc0f6c6cf2751a7, -2},
    {0x9efe158766314e54, 0xc571827efe892fc4, -2}, {0x9b8fe100f47ba1de, 0x6cb62af189fcba08, -2},
    {0x99d7ababb8727b32, 0x8bf9ca923d3ee59d, -2}, {0x981eb8c723fe97f4, 0xa31c134fb702d432, -2},
    {0x94aa97c0ffa91a60, 0x2ee3880fb7d34428, -2}, {0x92ef6855e3568e15, 0x3c5d9122e63df9df, -2},
    {0x913378c852d65bea, 0x8f7e3013d10f7522, -2}, {0x8db956a97b3d0148, 0x3023472cd739f9de, -2},
    {0x8bfb22c7e53087f5, 0xa12791b810032ddb, -2}, {0x8a3c2c233a156345, 0x1027c74fe0e6f64d, -2},
    {0x86bbf3e68472cb34, 0xbb8bd20615747121, -2}, {0x84fab0f738ce19f5, 0x1d505cb0b761385a, -2},
    {0x8338a89652cb7150, 0xc647eb86498c2ce1, -2}, {0x8175da15f9ea5705, 0xa31ff1a369cf7b1a, -2},
    {0xfbdbcff61beef678, 0x176812fe87d20e57, -3}, {0xf85186008b15330b, 0xe64b8b775997898d, -3},
    {0xf4c5aa4b38a33ba4, 0x4e2874b53302ec6b, -3}, {0xf1383b7157972f4f, 0x543fff0ff4f0aaee, -3},
    {0xea189eb3659aeaf2, 0x1bb2a3b21f448256, -3}, {0xe6866dfc609f0a6d, 0xa86eba184e2b63e9, -3},
    {0xe2f2a47ade3a18ae, 0xb0bf7c0b0d8bb4ed, -3}, {0xdbc6415d876d0842, 0x1e33c0c9f8824f4f, -3},
    {0xd82da4df721ff22c, 0x18f84a5e530b063d, -3}, {0xd49369d256ab1b28, 0x5e9154e1d5263cd5, -3},
    {0xd0f78ec030e6a0bb, 0x6fcbde58bbf937a0, -3}, {0xcd5a1231019d66df, 0x661e3e7b171e44ad, -3},
    {0xc61a2eb18cd907ad, 0x65a1532f6d5a1ab8, -3}, {0xc277c4c741415196, 0xdcb441b9226bf518, -3},
    {0xbed3b36bd8966422, 0x240644d7d9ed08af, -3}, {0xbb2df91d35f09a1f, 0xe51ded4b25e0c23c, -3},
    {0xb78694572b5a5cdf, 0x24cdcf68cdb20673, -3}, {0xb032c549ba861d8e, 0xf74e27bc92ce336a, -3},
    {0xac8657ef80e1427a, 0xb9155d4eda32a3f1, -3}, {0xa8d839f830c1fb49, 0x3c7343517c8ac25e, -3},
    {0xa52869d50d82007b, 0x3dda307755ed27b8, -3}, {0xa176e5f5323781dd, 0xd4f935996c92e8cc, -3},
    {0x9a0ebcb0de8e8494, 0xcc1bb082689ba811, -3}, {0x9658141faef0f716, 0x532b810ba9136b2d, -3},
    {0x929fb17850a0b7c7, 0xdb4d38076605169e, -3}, {0x8ee5931ed8ca227a, 0xf4f44c0ae30a80e7, -3},
    {0x8b29b7751bd70743, 0x12e0b9ee992f236d, -3}, {0x876c1cdaa937f05c, 0x95baa26229a0fd35, -3},
    {0x83acc1acc7238980, 0xda5333c45b7f4429, -3}, {0xf85186008b15330b, 0xe64b8b775997898d, -4},
    {0xf0c838613b00adcc, 0xdceb0bd047e491fd, -4}, {0xe93b5c56d85a908f, 0x1e2992bfea38e766, -4},
    {0xe1aaee8490f96664, 0xd5fc1c41c58e8f09, -4}, {0xda16eb88cb8df614, 0x68a63ecfb66e94ac, -4},
    {0xd27f4ffd1e91a7b5, 0xfbfd6db265308c88, -4}, {0xcae41876471f5beb, 0x41d00a417e330f88, -4},
    {0xc34541841fb67717, 0xb2d4e5b5e12904ff, -4}, {0xbba2c7b196e7e231, 0xa7950f7252c163ca, -4},
    {0xac52dd7e4726a463, 0x547a963a91bb3012, -4}, {0xa4a5661a6c88e3c5, 0x2b7e9239989fa586, -4},
    {0x9cf43dcff5eafd48, 0x0ad90155c8a72356, -4}, {0x953f6110a74398c4, 0x2b74e00f36eae109, -4},
    {0x8d86cc491ecbfe16, 0x51776453b7e8254d, -4}, {0x85ca7be0cb0bb3b4, 0x87eec3e9b88d4a68, -4},
    {0xfc14d873c1980267, 0xc7e09e3de453f5d6, -5}, {0xec8d3362a1e61f16, 0x58cfb9a12aa5350c, -5},
    {0xdcfe013d7c8cbfde, 0xa32dbac46f30cfff, -5}, {0xcd673aa8e628a268, 0x1383bf02cfe2976b, -5},
    {0xbdc8d83ead88d549, 0x3faa638b5e00ee6a, -5}, {0xae22d28dc69c449d, 0xe927827bc98582f3, -5},
    {0x9e75221a352ba779, 0xa52b7ea62f2198d0, -5}, {0x8ebfbf5cf75f362b, 0xe019c2d240712ad0, -5},
    {0xfe054587e01f1e7c, 0xf6d3a69bd5eab6fb, -6}, {0xde7b8963a1c25e09, 0x7bd9770b665afe54, -6},
    {0xbee23afc0853b6e9, 0x289782c20df350a1, -6}, {0x9f394ae92d3ec7c0, 0x1acbdd778bf369fe, -6},
    {0xff015358833c47e1, 0xbb481c8ee141695a, -7}, {0xbf708f5ec1749d3c, 0x2d23a0744e00f594, -7},
    {0xff805515885e0250, 0x435ab4da6a5bb48d, -8}, {0x0000000000000000, 0x0000000000000000, 0},
};

// x = 2^e (1 + fraction 2^-52) for positive finite x, subnormals included.
struct Parts {
    int e;
    u64 fraction;
};

constexpr u64 kFractionMask = (u64{1} << 52) - 1;
constexpr u64 kOneBits = u64{0x3ff} << 52;

// ln of 0, negative numbers, infinities and NaN; false for positive finite x.
bool special(double x, double& result) {
    const u64 bits = std::bit_cast<u64>(x);
    if (bits - (u64{1} << 52) < (u64{0x7fe} << 52)) return false;  // positive normal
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
    u64 bits = std::bit_cast<u64>(x);
    int shift = 0;
    if (bits < (u64{1} << 52)) {  // subnormal: 2^52 x is normal and exact
        bits = std::bit_cast<u64>(x * 0x1p52);
        shift = 52;
    }
    return {static_cast<int>(bits >> 52) - 1023 - shift, bits & kFractionMask};
}

// Error-free transformations: a + b = s + e exactly.
inline void two_sum(double a, double b, double& s, double& e) {
    s = a + b;
    const double b_part = s - a;
    e = (a - (s - b_part)) + (b - b_part);
}

// The same when |a| >= |b| or a = 0.
inline void fast_two_sum(double a, double b, double& s, double& e) {
    s = a + b;
    e = b - (s - a);
}

// a * a = p + e exactly, with a split into two 26-bit halves.
inline void two_square(double a, double& p, double& e) {
    constexpr double kSplit = 0x1p27 + 1;
    const double c = kSplit * a;
    const double high = c - (c - a);
    const double low = a - high;
    p = a * a;
    e = ((high * high - p) + 2 * high * low) + low * low;
}

inline bool fast_phase(Parts p, double& result) {
    const auto j = static_cast<unsigned>(p.fraction >> 44);
    const Cell& cell = kCells[j];
    const int big_e = p.e + (j >= kFoldFrom ? 1 : 0);

    // m = m_high + m_low with the low 10 bits of the fraction in m_low, so that
    // both products with r (a multiple of 2^-10 below 1) are exact, and so
    // m_high r - 1 (Sterbenz).
    const double m = std::bit_cast<double>(p.fraction | kOneBits);
    const double m_high = std::bit_cast<double>((p.fraction & ~u64{0x3ff}) | kOneBits);
    const double m_low = m - m_high;
    double z, z_low;
    two_sum(m_high * cell.r - 1.0, m_low * cell.r, z, z_low);

    // ln(1 + z) = z - z^2/2 + z^3 q(z).
    double z2, z2_low;
    two_square(z, z2, z2_low);
    constexpr double kC3 = 1.0 / 3, kC4 = -1.0 / 4, kC5 = 1.0 / 5, kC6 = -1.0 / 6, kC7 = 1.0 / 7,
                     kC8 = -1.0 / 8, kC9 = 1.0 / 9;
    double q = kC9 * z + kC8;
    q = q * z + kC7;
    q = q * z + kC6;
    q = q * z + kC5;
    q = q * z + kC4;
    q = q * z + kC3;
    const double cubic = (z2 * z) * q;

    // E ln 2 + T_j: E kLn2High is exact and larger than |T_j| unless E = 0.
    const auto e_real = static_cast<double>(big_e);
    double a, a_low;
    fast_two_sum(e_real * kLn2High, cell.t_high, a, a_low);
    a_low += e_real * kLn2Low + cell.t_low;

    double u, u_low;
    fast_two_sum(z, -0.5 * z2, u, u_low);  // |z| > z^2 / 2
    double v, v_low;
    two_sum(a, u, v, v_low);
    // The small terms: z's low part, the square's (z^2 = z2 + z2_low + 2 z
    // z_low + z_low^2, the last below 2^-120 z), then the sums' errors.
    double t = (z_low - 0.5 * z2_low) - z * z_low;
    t += (u_low + v_low) + a_low;
    t += cubic;
    double high, low;
    fast_two_sum(v, t, high, low);

    // Ziv's rounding test: rounding is monotonic, so if both ends of
    // [high + low - err, high + low + err] round to the same double, so does
    // ln x inside it.
    constexpr double kRelativeError = 0x1p-66;
    const double err = kRelativeError * (high < 0 ? -high : high);
    const double up = high + (low + err);
    const double down = high + (low - err);
    result = up;
    return up == down;
}

// A non-negative real: significand * 2^(exponent - 128), the significand's top
// bit set, or 0; and a sign.
struct Wide {
    u128 significand;
    int exponent;
    bool negative;
};

// (a2 a1 a0) * 2^scale, truncated to a Wide; the 192-bit number must not be 0.
Wide normalize(u64 a2, u64 a1, u64 a0, int scale, bool negative) {
    int exponent = scale + 192;
    while (a2 == 0) {  // at most twice
        a2 = a1;
        a1 = a0;
        a0 = 0;
        exponent -= 64;
    }
    const int lz = std::countl_zero(a2);
    u128 top = (u128{a2} << 64) | a1;
    if (lz != 0) top = (top << lz) | (a0 >> (64 - lz));
    return {top, exponent - lz, negative};
}

// a * b (64 by 128 bits, exact) times 2^scale, truncated to a Wide.
Wide product(u64 a, u128 b, int scale, bool negative) {
    const u128 low = u128{a} * static_cast<u64>(b);
    const u128 high = u128{a} * static_cast<u64>(b >> 64);
    const u128 middle = (low >> 64) + static_cast<u64>(high);
    return normalize(static_cast<u64>(high >> 64) + static_cast<u64>(middle >> 64), static_cast<u64>(middle),
                     static_cast<u64>(low), scale, negative);
}

// a + b, with one truncation (below one unit of the larger's last place)
// when aligning and one when a carry shifts the sum.
Wide add(Wide a, Wide b) {
    if (b.significand == 0) return a;
    if (a.significand == 0) return b;
    if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand)) {
        const Wide c = a;
        a = b;
        b = c;
    }
    const int shift = a.exponent - b.exponent;
    const u128 aligned = shift >= 128 ? 0 : b.significand >> shift;
    if (a.negative == b.negative) {
        const u128 sum = a.significand + aligned;
        if (sum >= a.significand) return {sum, a.exponent, a.negative};
        return {(sum >> 1) | (u128{1} << 127), a.exponent + 1, a.negative};  // carried out
    }
    const u128 difference = a.significand - aligned;
    if (difference == 0) return {0, 0, false};
    return normalize(static_cast<u64>(difference >> 64), static_cast<u64>(difference), 0, a.exponent - 192,
                     a.negative);
}

// Rounded to the nearest double, ties to even. The result is a normal number.
double to_double(Wide w) {
    if (w.significand == 0) return 0.0;
    u64 q = static_cast<u64>(w.significand >> 75);
    const u128 rest = w.significand & ((u128{1} << 75) - 1);
    const u128 half = u128{1} << 74;
    int exponent = w.exponent;
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    if (q == u64{1} << 53) {
        q >>= 1;
        ++exponent;
    }
    // w = q 2^(exponent - 53) = (q 2^-52) 2^(exponent - 1)
    const u64 biased = static_cast<u64>(exponent - 1 + 1023);
    return std::bit_cast<double>((w.negative ? u64{1} << 63 : 0) | (biased << 52) | (q & kFractionMask));
}

// 1 / (n + 1) in 127-bit fixed point, truncated.
constexpr int kTerms = 17;
struct Reciprocals {
    u128 c[kTerms];
    constexpr Reciprocals() : c() {
        for (int n = 0; n < kTerms; ++n) c[n] = (u128{1} << 127) / static_cast<unsigned>(n + 1);
    }
};
constexpr Reciprocals kReciprocals;

// |Z| s 2^-62, truncated, for s in 127-bit fixed point below 2 and |Z| < 2^55.
inline u128 scale_by(u64 abs_z, u128 s) {
    return ((u128{abs_z} * static_cast<u64>(s >> 64)) << 2) + ((u128{abs_z} * static_cast<u64>(s)) >> 62);
}

double accurate_phase(Parts p) {
    const auto j = static_cast<unsigned>(p.fraction >> 44);
    const int big_e = p.e + (j >= kFoldFrom ? 1 : 0);
    const auto big_r = static_cast<u64>(kCells[j].r * 1024);  // exact
    const u64 big_m = p.fraction | (u64{1} << 52);
    const i64 big_z = static_cast<i64>(big_m * big_r) - (i64{1} << 62);  // M R < 2^63
    const bool z_negative = big_z < 0;
    const u64 abs_z = z_negative ? static_cast<u64>(-big_z) : static_cast<u64>(big_z);

    // S(z) = 1 - z/2 + z^2/3 - ...; every partial sum lies in (0.99, 1.01).
    u128 s = kReciprocals.c[kTerms - 1];
    for (int n = kTerms - 2; n >= 0; --n) {
        const u128 zs = scale_by(abs_z, s);
        s = z_negative ? kReciprocals.c[n] + zs : kReciprocals.c[n] - zs;
    }
    Wide sum = {0, 0, false};
    if (abs_z != 0) sum = product(abs_z, s, -62 - 127, z_negative);  // z S(z)

    const WideCell& t = kWideCells[j];
    if (t.high != 0) {
        sum = add(sum, Wide{(u128{t.high} << 64) | t.low, t.exponent, kCells[j].t_high < 0});
    }
    if (big_e != 0) {
        const u64 abs_e = static_cast<u64>(big_e < 0 ? -big_e : big_e);
        sum = add(sum, product(abs_e, kLn2Wide, -128, big_e < 0));
    }
    return to_double(sum);
}

}  // namespace

bool ln_fast(double x, double& result) {
    if (special(x, result)) return true;
    return fast_phase(parts(x), result);
}

double ln_accurate(double x) {
    double result;
    if (special(x, result)) return result;
    return accurate_phase(parts(x));
}

double ln(double x) {
    double result;
    if (special(x, result)) return result;
    const Parts p = parts(x);
    if (fast_phase(p, result)) return result;
    return accurate_phase(p);
}

}  // namespace kalmir::detail

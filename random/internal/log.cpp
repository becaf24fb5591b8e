// The correctly rounded logarithm, in two phases (Ziv's strategy).
//
// Both phases reduce x = 2^e m, m in [1, 2), with one table (Tang's
// table-driven method): the top 8 bits of the fraction of m pick a cell j and a
// reciprocal r_j = R_j / 1024 near 1/m, so that
//
//     ln x = e ln 2 - ln r_j + ln(1 + z),    z = m r_j - 1,  |z| < 2^-8.
//
// The first cell has r = 1 and the last r = 1/2, so near x = 1 (e = 0 in the
// first cell, e = -1 in the last) e ln 2 - ln r_j is 0 and the result is
// ln(1 + z) alone, which keeps its relative accuracy. R_j is even, so r_j is a
// multiple of 2^-9 and z, a multiple of 2^-61 below 2^-8, is exact both in the
// integers (m r_j 2^62 is the product of the 53-bit significand and R_j <=
// 1024) and in double. Write E ln 2 + T_j for e ln 2 - ln r_j with the cells
// above sqrt 2 (j >= 106) folded, E = e + 1 and T_j = -ln(2 r_j), so that T_j
// lies near 0 in every cell. Except where E ln 2 + T_j = 0, |ln x| >= 2^-9;
// |T_j| >= 2 |z| gives |ln x| >= |z| and |T_j| + |ln(1 + z)| <= 3 |ln x| there
// (the table generator, tests/exhaustive/log_tables.cpp, prints the bounds
// they depend on).
//
// Fast phase, in double arithmetic whose critical steps are exact (Dekker's
// double-double technique): e ln 2 - ln r_j = a + a_low with a exact, as both
// high parts are multiples of 2^-42 below 2^10 (ln 2 and -ln r_j are split so
// that the last cell's -ln r_j is exactly ln 2's two parts, and a + a_low
// cancels to 0 for x just below 1); z = s + d with s of at most 26 bits, so
// that s^2 is exact and z^2 = s^2 + d (s + z): where a != 0, s is z cut to a
// multiple of 2^-34, so that a + s is exact too; where a = 0 (x near 1), s
// is the top 26 bits of z. a + s - s^2/2 = h + h_low by Dekker's fast
// two-sum; z^3 q(z) in double by Estrin's scheme, q the Taylor polynomial of
// (ln(1 + z) - z + z^2/2) / z^3 to z^6 with its z^6 term removed by Chebyshev
// economization over |z| <= 2^-8 (Lanczos), which leaves a polynomial of
// degree 5. Relative to ln x, with |ln x| >= |z| (1 - 2^-9) everywhere: the
// roundings in z^3 q(z) (relative 2^-50.6 of a term below 0.337 |z|^3) give
// below 2^-68.1, q's rounded z^3 coefficient 2^-71, the economization 2^-72.2
// (|z|^3 h^6 / 288, h = 2^-8), the Taylor truncation 2^-75.3, the sum of d,
// d (s + z)/2 and a_low below 2^-77 (in the folded cells with e = -1, a_low
// sums two parts near 2^-44 of opposite sign; its rounding, below 2^-97, is
// below 2^-88 of |ln x| >= 2^-9 there); in all below 2^-67.8. The rounding
// test (Ziv's) asks whether both ends of an interval of relative half-width
// 2^-65 around the result round to the same double, which they do only if ln x
// rounds there too; it fails for about 1 input in 2800 (0.035 % of unit draws,
// also of doubles of random bit patterns).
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
#include "kalmir/random/internal/log.h"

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

constexpr int kFoldFrom = 106;  // the first cell above sqrt 2: the accurate phase's E is e + 1 there

// ln 2 with 42 bits in the high part (so that E * kLn2High is exact for |E| <
// 2^11), and rounded to 128 bits as significand * 2^-128.
constexpr double kLn2High = 0x1.62e42fefa38p-1;
constexpr double kLn2Low = 0x1.ef35793c7673p-45;
constexpr u64 kLn2WideHigh = 0xb17217f7d1cf79ab;
constexpr u64 kLn2WideLow = 0xc9e3b39803f2f6af;

// Cell j: -ln r_j as a double-double whose high part is a multiple of 2^-42;
// and, in a table of its own, R_j = 1024 r_j. Written by
// tests/exhaustive/log_tables.cpp.
struct Cell {
    double t_high, t_low;
};
constexpr Cell kCells[256] = {
    {0x0p+0, 0x0p+0},
    {0x1.812121458p-8, 0x1.ad50382973f27p-46},
    {0x1.41929f968p-7, 0x1.977c755d01368p-46},
    {0x1.c317384c8p-7, -0x1.41f33fcefb9fep-44},
    {0x1.228fb1feap-6, 0x1.713e3284991fep-45},
    {0x1.63d617869p-6, 0x1.7abf389596542p-47},
    {0x1.a55f548c6p-6, -0x1.de0709f2d03c9p-45},
    {0x1.e72bf2814p-6, -0x1.8d75149774d47p-45},
    {0x1.0415d89e78p-5, -0x1.dddc7f461c516p-44},
    {0x1.252f32f8dp-5, 0x1.83e9ae021b67bp-45},
    {0x1.466aed42ep-5, -0x1.c167375bdfd28p-45},
    {0x1.67c94f2d48p-5, 0x1.dac20827cca0cp-44},
    {0x1.894aa149f8p-5, 0x1.9a19a8be97661p-44},
    {0x1.aaef2d0fbp-5, 0x1.0fc1a353bb42ep-45},
    {0x1.bbcebfc69p-5, -0x1.7bf868c317c2ap-46},
    {0x1.dda8adc68p-5, -0x1.1b1ac64d9e42fp-45},
    {0x1.ffa6911ab8p-5, 0x1.3008c98381a8fp-45},
    {0x1.10e45b3cbp-4, -0x1.7cf69284a3465p-44},
    {0x1.2207b5c784p-4, 0x1.49d8cfc10c7bfp-44},
    {0x1.2aa04a447p-4, 0x1.7a48ba8b1cb41p-44},
    {0x1.3bdf5a7d2p-4, -0x1.19bd0ad125895p-44},
    {0x1.4d3115d208p-4, -0x1.53a2582f4e1efp-48},
    {0x1.55e10050ep-4, 0x1.c1d740c53c72ep-47},
    {0x1.674f089364p-4, 0x1.a79994c9d3302p-44},
    {0x1.78d02263d8p-4, 0x1.69b5794b69fb7p-47},
    {0x1.8197e2f41p-4, -0x1.c0fe460d20041p-44},
    {0x1.9335e5d594p-4, 0x1.3115c3abd47dap-45},
    {0x1.a4e7640b1cp-4, -0x1.e42b6b94407c8p-47},
    {0x1.adc77ee5bp-4, -0x1.573b209c31904p-44},
    {0x1.bf968769fcp-4, 0x1.4218c8d824283p-45},
    {0x1.d179788218p-4, 0x1.36433b5efbeedp-44},
    {0x1.da72763844p-4, 0x1.a89401fa71733p-46},
    {0x1.ec739830ap-4, 0x1.11fcba80cdd1p-44},
    {0x1.f57bc7d9p-4, 0x1.76a6c9ea8b04ep-46},
    {0x1.03cdc0a51ep-3, 0x1.81a9cf169fc5cp-44},
    {0x1.08598b59e4p-3, -0x1.7e5dd7009902cp-45},
    {0x1.1178e8227ep-3, 0x1.1ef78ce2d07f2p-45},
    {0x1.160c8024b2p-3, 0x1.ec2d2a9009e3dp-45},
    {0x1.1f3b925f26p-3, -0x1.5f74e9b083633p-46},
    {0x1.23d712a49cp-3, 0x1.00d238fd3df5cp-46},
    {0x1.2d1610c868p-3, 0x1.39d6ccb81b4a1p-47},
    {0x1.31b994d3a4p-3, 0x1.f098ee3a5081p-44},
    {0x1.3b08b6758p-3, -0x1.aade8f29320fbp-44},
    {0x1.3fb45a5992p-3, 0x1.19713c0cae559p-44},
    {0x1.4913d8333cp-3, -0x1.53e43558124c4p-44},
    {0x1.4dc7b897bcp-3, 0x1.c79b60ae1ff0fp-47},
    {0x1.5737cc9018p-3, 0x1.9baa7a6b887f6p-44},
    {0x1.5bf406b544p-3, -0x1.27023eb68981cp-46},
    {0x1.6574ebe8c2p-3, -0x1.98c1d34f0f462p-44},
    {0x1.6a399dabbep-3, -0x1.8f934e66a15a6p-44},
    {0x1.6f0128b756p-3, 0x1.577390d31ef0fp-44},
    {0x1.7898d85444p-3, 0x1.8e67be3dbaf3fp-44},
    {0x1.7d6903caf6p-3, -0x1.4c06b17c301d7p-45},
    {0x1.871213750ep-3, 0x1.328eb42f9af75p-44},
    {0x1.8beafeb39p-3, -0x1.73d54aae92cd1p-47},
    {0x1.90c6db9fccp-3, -0x1.935f57718d7cap-46},
    {0x1.9a8778debap-3, 0x1.470fa3efec39p-44},
    {0x1.9f6c40708ap-3, -0x1.337d94bcd3f43p-44},
    {0x1.a454082e6ap-3, 0x1.60a77c81f7171p-44},
    {0x1.ae2ca6f672p-3, 0x1.7a8d5ae54f55p-44},
    {0x1.b31d8575bcp-3, 0x1.c794e562a63cbp-44},
    {0x1.b811730b82p-3, 0x1.e90683b9cd768p-46},
    {0x1.bd087383bep-3, -0x1.d4bc4595412b6p-45},
    {0x1.c6ffbc6fp-3, 0x1.ee138d3a69d43p-44},
    {0x1.cc000c9db4p-3, -0x1.d6d585d57aff9p-46},
    {0x1.d1037f2656p-3, -0x1.84a7e75b6f6e4p-47},
    {0x1.db13db0d48p-3, 0x1.2806a847527e6p-44},
    {0x1.e020cc6236p-3, -0x1.52b00adb91424p-45},
    {0x1.e530effe72p-3, -0x1.fdbdbb13f7c18p-44},
    {0x1.ea4449f04ap-3, 0x1.5e91663732a36p-44},
    {0x1.f474b134ep-3, -0x1.bae49f1df7b5ep-44},
    {0x1.f991c6cb3cp-3, -0x1.90d04cd7cc834p-44},
    {0x1.feb2233eap-3, 0x1.f3418de00938bp-45},
    {0x1.01eae5626cp-2, 0x1.a43dcfade85aep-44},
    {0x1.047e60cde8p-2, 0x1.dbdf10d397f3cp-45},
    {0x1.09aa572e6cp-2, 0x1.b50a1e1734342p-44},
    {0x1.0c42d67616p-2, 0x1.7188b163ceae9p-45},
    {0x1.0edd060b78p-2, 0x1.019b52d8435f5p-47},
    {0x1.1178e8227ep-2, 0x1.1ef78ce2d07f2p-44},
    {0x1.14167ef367p-2, 0x1.e0c07824daaf5p-44},
    {0x1.16b5ccbadp-2, -0x1.23299042d74bfp-44},
    {0x1.1bf99635a7p-2, -0x1.1ac89575c2125p-44},
    {0x1.1e9e16788ap-2, -0x1.82eaed3c8b65ep-44},
    {0x1.214456d0ecp-2, -0x1.caf0428b728a3p-44},
    {0x1.23ec5991ecp-2, -0x1.6dbe448a2e522p-44},
    {0x1.269621134ep-2, -0x1.1b61f10522625p-44},
    {0x1.2941afb187p-2, -0x1.210c2b730e28bp-44},
    {0x1.2bef07cdc9p-2, 0x1.a9cfa4a5004f4p-45},
    {0x1.314f1e1d36p-2, -0x1.8e27ad3213cb8p-45},
    {0x1.3401e12aedp-2, -0x1.17c73556e291dp-44},
    {0x1.36b6776be1p-2, 0x1.16ecdb0f177c8p-46},
    {0x1.396ce359bcp-2, -0x1.5839c5663663dp-47},
    {0x1.3c25277333p-2, 0x1.83b54b606bd5cp-46},
    {0x1.3edf463c17p-2, -0x1.f067c297f2c3fp-44},
    {0x1.419b423d5fp-2, -0x1.ce379226de3ecp-44},
    {0x1.44591e053ap-2, -0x1.6e95892923d88p-47},
    {0x1.4718dc271cp-2, 0x1.06c18fb4c14c5p-44},
    {0x1.49da7f3bccp-2, 0x1.07b334daf4b9ap-44},
    {0x1.4c9e09e173p-2, -0x1.e20891b0ad8a4p-45},
    {0x1.4f637ebbaap-2, -0x1.fc158cb3124b9p-44},
    {0x1.522ae0738ap-2, 0x1.ebe708164c759p-45},
    {0x1.54f431b7bep-2, 0x1.a8954c0910952p-46},
    {0x1.57bf753c8dp-2, 0x1.fadedee5d40efp-46},
    {0x1.5a8cadbbeep-2, -0x1.7c79b0af7ecf8p-48},
    {0x1.5d5bddf596p-2, -0x1.a0b2a08a465dcp-47},
    {0x1.602d08af09p-2, 0x1.ebe9176df3f65p-46},
    {0x1.630030b3abp-2, -0x1.db623e731aep-45},
    {0x1.65d558d4cep-2, 0x1.544fd2dc5bdcp-51},
    {0x1.68ac83e9c7p-2, -0x1.7af966c548a3p-44},
    {0x1.6b85b4cffap-2, 0x1.fe6750d372503p-45},
    {0x1.6e60ee6af2p-2, -0x1.a37a6a0f7749ep-44},
    {0x1.713e33a46ap-2, 0x1.7b9b2617e9472p-46},
    {0x1.741d876c68p-2, -0x1.13a7b5b11cfa7p-44},
    {0x1.76feecb947p-2, 0x1.74bb9c9852c57p-46},
    {0x1.79e26687dp-2, -0x1.309c168817444p-44},
    {0x1.7cc7f7db47p-2, -0x1.7c98438023cdcp-44},
    {0x1.7fafa3bd81p-2, 0x1.46fb79bf6d4cbp-44},
    {0x1.82996d3ef9p-2, -0x1.0d52aa30536bbp-44},
    {0x1.85855776ddp-2, -0x1.015486666443bp-44},
    {0x1.8873658328p-2, -0x1.988e21f7fc497p-45},
    {0x1.8b639a88b3p-2, -0x1.05ae1e5e7047p-45},
    {0x1.8e55f9b34ap-2, -0x1.1f21d89c89c45p-44},
    {0x1.914a8635bfp-2, 0x1.a2652b44673e1p-44},
    {0x1.9441434a03p-2, 0x1.2cb81c95fff43p-45},
    {0x1.973a343135p-2, 0x1.ab73b16bf4984p-44},
    {0x1.973a343135p-2, 0x1.ab73b16bf4984p-44},
    {0x1.9a355c33bdp-2, 0x1.ae73535438bebp-44},
    {0x1.9d32bea15fp-2, -0x1.6279e10d0c0bp-45},
    {0x1.a0325ed15p-2, -0x1.2dc20b0d5e095p-45},
    {0x1.a33440225p-2, -0x1.61cdd40314305p-44},
    {0x1.a63865fabdp-2, 0x1.d7bae3eeaa2e6p-47},
    {0x1.a93ed3c8aep-2, -0x1.8724350562169p-44},
    {0x1.ac478d0205p-2, 0x1.bc0e8cc8a54afp-48},
    {0x1.ac478d0205p-2, 0x1.bc0e8cc8a54afp-48},
    {0x1.af5295248dp-2, -0x1.17cc552774458p-45},
    {0x1.b25fefb60dp-2, -0x1.347cf9c45db45p-44},
    {0x1.b56fa04463p-2, -0x1.bdab6b49ef99bp-44},
    {0x1.b881aa659cp-2, -0x1.b65ac58ba5c9cp-45},
    {0x1.bb9611b80ep-2, 0x1.7d85bf40a666dp-45},
    {0x1.beacd9e272p-2, -0x1.4bac8923c3257p-44},
    {0x1.beacd9e272p-2, -0x1.4bac8923c3257p-44},
    {0x1.c1c60693fap-2, 0x1.cec807fe8e18p-45},
    {0x1.c4e19b8472p-2, 0x1.e0d23293066ap-45},
    {0x1.c7ff9c7455p-2, 0x1.324911f56db29p-44},
    {0x1.cb200d2cebp-2, 0x1.90b9d9a2cb517p-44},
    {0x1.ce42f18064p-2, 0x1.d0d0798270b2ap-44},
    {0x1.ce42f18064p-2, 0x1.d0d0798270b2ap-44},
    {0x1.d1684d49f4p-2, 0x1.ab9d98a582718p-44},
    {0x1.d490246dfp-2, -0x1.652280b2c4c2cp-44},
    {0x1.d7ba7ad9e8p-2, -0x1.3022bb88a325bp-45},
    {0x1.dae75484c9p-2, 0x1.856f4a7c8e7a6p-44},
    {0x1.dae75484c9p-2, 0x1.856f4a7c8e7a6p-44},
    {0x1.de16b56ef9p-2, 0x1.e08cfe6fe4752p-47},
    {0x1.e148a1a272p-2, 0x1.b36537e3375b2p-44},
    {0x1.e47d1d32e6p-2, 0x1.df865b95578b8p-44},
    {0x1.e47d1d32e6p-2, 0x1.df865b95578b8p-44},
    {0x1.e7b42c3ddbp-2, -0x1.465505372bd08p-45},
    {0x1.eaedd2eacap-2, -0x1.bcf314a1b2d37p-44},
    {0x1.ee2a156b41p-2, 0x1.f27f45a470251p-45},
    {0x1.f168f7fb06p-2, -0x1.d6fb40a7c0c6ep-45},
    {0x1.f168f7fb06p-2, -0x1.d6fb40a7c0c6ep-45},
    {0x1.f4aa7ee032p-2, -0x1.b4c86a43fad5dp-44},
    {0x1.f7eeae6b57p-2, 0x1.873001acabb96p-44},
    {0x1.fb358af7a5p-2, -0x1.def40b87d36d9p-44},
    {0x1.fb358af7a5p-2, -0x1.def40b87d36d9p-44},
    {0x1.fe7f18eb04p-2, -0x1.60f51ceb37e7ap-45},
    {0x1.00e5ae5b208p-1, -0x1.53ba3b1727b1cp-47},
    {0x1.028d2d6a96p-1, 0x1.fa3fec303d08p-44},
    {0x1.028d2d6a96p-1, 0x1.fa3fec303d08p-44},
    {0x1.04360be76p-1, 0x1.d6774030d58c4p-44},
    {0x1.05e04c1aa3p-1, -0x1.fcfe79d1ac1c7p-44},
    {0x1.05e04c1aa3p-1, -0x1.fcfe79d1ac1c7p-44},
    {0x1.078bf0533c8p-1, -0x1.4bf6edf090501p-44},
    {0x1.0938fae5d9p-1, -0x1.65023ebc627dbp-45},
    {0x1.0ae76e2d058p-1, -0x1.82de51de06076p-44},
    {0x1.0ae76e2d058p-1, -0x1.82de51de06076p-44},
    {0x1.0c974c8943p-1, 0x1.cdc0a7cdcbb87p-45},
    {0x1.0e4898611dp-1, -0x1.8f599fe1ffa3p-44},
    {0x1.0e4898611dp-1, -0x1.8f599fe1ffa3p-44},
    {0x1.0ffb54213a8p-1, -0x1.c5108822a3283p-44},
    {0x1.11af823c758p-1, 0x1.53cdc223111a7p-44},
    {0x1.11af823c758p-1, 0x1.53cdc223111a7p-44},
    {0x1.1365252bf08p-1, 0x1.930b4c43a97c2p-47},
    {0x1.151c3f6f298p-1, -0x1.edd97a293ae49p-45},
    {0x1.151c3f6f298p-1, -0x1.edd97a293ae49p-45},
    {0x1.16d4d38c118p-1, 0x1.fa75d42395d88p-45},
    {0x1.188ee40f24p-1, -0x1.accec41d52e6cp-44},
    {0x1.188ee40f24p-1, -0x1.accec41d52e6cp-44},
    {0x1.1a4a738b7ap-1, 0x1.9e2b126042793p-44},
    {0x1.1c07849ae6p-1, 0x1.cacdeed70e667p-51},
    {0x1.1c07849ae6p-1, 0x1.cacdeed70e667p-51},
    {0x1.1dc619de068p-1, 0x1.441b50bb38388p-45},
    {0x1.1f8635fc618p-1, -0x1.a7242c9fe81d3p-45},
    {0x1.1f8635fc618p-1, -0x1.a7242c9fe81d3p-45},
    {0x1.2147dba47ap-1, 0x1.c9d579851b8b6p-44},
    {0x1.230b0d8becp-1, -0x1.b40fe646de661p-44},
    {0x1.230b0d8becp-1, -0x1.b40fe646de661p-44},
    {0x1.24cfce6f81p-1, -0x1.32cb5b2e5bdd7p-44},
    {0x1.269621134d8p-1, 0x1.c93c1df5bb3b6p-44},
    {0x1.269621134d8p-1, 0x1.c93c1df5bb3b6p-44},
    {0x1.285e0842cap-1, 0x1.c1c4d866d5f22p-44},
    {0x1.2a2786d0ecp-1, 0x1.06d2be797882dp-45},
    {0x1.2a2786d0ecp-1, 0x1.06d2be797882dp-45},
    {0x1.2bf29f9842p-1, -0x1.e275c79e2c481p-44},
    {0x1.2bf29f9842p-1, -0x1.e275c79e2c481p-44},
    {0x1.2dbf557b0ep-1, -0x1.7a6e507b9dc11p-46},
    {0x1.2f8dab6363p-1, 0x1.bcccfdd1febc9p-44},
    {0x1.2f8dab6363p-1, 0x1.bcccfdd1febc9p-44},
    {0x1.315da443408p-1, -0x1.74e93c5a0ed9cp-45},
    {0x1.315da443408p-1, -0x1.74e93c5a0ed9cp-45},
    {0x1.332f4314ad8p-1, -0x1.a96c3d4e8a818p-47},
    {0x1.35028ad9d9p-1, -0x1.bd1f01ab60655p-44},
    {0x1.35028ad9d9p-1, -0x1.bd1f01ab60655p-44},
    {0x1.36d77e9d35p-1, -0x1.4a061506115f9p-48},
    {0x1.36d77e9d35p-1, -0x1.4a061506115f9p-48},
    {0x1.38ae2171978p-1, -0x1.18b7abb5569a4p-45},
    {0x1.3a86767257p-1, 0x1.112e01e8919cap-45},
    {0x1.3a86767257p-1, 0x1.112e01e8919cap-45},
    {0x1.3c6080c36cp-1, -0x1.2b7367cfe13c2p-47},
    {0x1.3c6080c36cp-1, -0x1.2b7367cfe13c2p-47},
    {0x1.3e3c43918f8p-1, -0x1.27534c617cda4p-46},
    {0x1.4019c2125c8p-1, 0x1.498c367879c5ap-44},
    {0x1.4019c2125c8p-1, 0x1.498c367879c5ap-44},
    {0x1.41f8ff8472p-1, -0x1.4f7845166b2e1p-44},
    {0x1.41f8ff8472p-1, -0x1.4f7845166b2e1p-44},
    {0x1.43d9ff2f92p-1, 0x1.e267b0b7efae1p-44},
    {0x1.43d9ff2f92p-1, 0x1.e267b0b7efae1p-44},
    {0x1.45bcc464c88p-1, 0x1.3a145b00234d8p-45},
    {0x1.45bcc464c88p-1, 0x1.3a145b00234d8p-45},
    {0x1.47a1527e8ap-1, 0x1.69a4a83594fabp-44},
    {0x1.4987ace0da8p-1, 0x1.d83ed15c6b2f4p-44},
    {0x1.4987ace0da8p-1, 0x1.d83ed15c6b2f4p-44},
    {0x1.4b6fd6f971p-1, -0x1.f047750959d5fp-44},
    {0x1.4b6fd6f971p-1, -0x1.f047750959d5fp-44},
    {0x1.4d59d43fda8p-1, 0x1.d0f65949c0a34p-44},
    {0x1.4d59d43fda8p-1, 0x1.d0f65949c0a34p-44},
    {0x1.4f45a835a5p-1, -0x1.e6c516d93b8fbp-45},
    {0x1.4f45a835a5p-1, -0x1.e6c516d93b8fbp-45},
    {0x1.513356668p-1, -0x1.d46359b33c2adp-44},
    {0x1.513356668p-1, -0x1.d46359b33c2adp-44},
    {0x1.5322e268678p-1, 0x1.5ccc45d257531p-47},
    {0x1.55144fdbccp-1, -0x1.4ec532b35ba3ep-44},
    {0x1.55144fdbccp-1, -0x1.4ec532b35ba3ep-44},
    {0x1.5707a26bb9p-1, -0x1.cccfe80199f84p-44},
    {0x1.5707a26bb9p-1, -0x1.cccfe80199f84p-44},
    {0x1.58fcddce008p-1, -0x1.9e3900345a85dp-44},
    {0x1.58fcddce008p-1, -0x1.9e3900345a85dp-44},
    {0x1.5af405c3648p-1, 0x1.dfa63ac10c9fbp-45},
    {0x1.5af405c3648p-1, 0x1.dfa63ac10c9fbp-45},
    {0x1.5ced1e17c38p-1, -0x1.1d52fdabeaa73p-44},
    {0x1.5ced1e17c38p-1, -0x1.1d52fdabeaa73p-44},
    {0x1.5ee82aa2418p-1, 0x1.202380cda46bep-45},
    {0x1.5ee82aa2418p-1, 0x1.202380cda46bep-45},
    {0x1.5ee82aa2418p-1, 0x1.202380cda46bep-45},
    {0x1.60e52f45788p-1, 0x1.c6ea5e681638dp-46},
    {0x1.62e42fefa38p-1, 0x1.ef35793c7673p-45},
};
constexpr i64 kBigR[256] = {
    1024, 1018, 1014, 1010, 1006, 1002, 998, 994, 992, 988, 984, 980, 976, 972, 970, 966, 962, 958, 954, 952,
    948,  944,  942,  938,  934,  932,  928, 924, 922, 918, 914, 912, 908, 906, 902, 900, 896, 894, 890, 888,
    884,  882,  878,  876,  872,  870,  866, 864, 860, 858, 856, 852, 850, 846, 844, 842, 838, 836, 834, 830,
    828,  826,  824,  820,  818,  816,  812, 810, 808, 806, 802, 800, 798, 796, 794, 790, 788, 786, 784, 782,
    780,  776,  774,  772,  770,  768,  766, 764, 760, 758, 756, 754, 752, 750, 748, 746, 744, 742, 740, 738,
    736,  734,  732,  730,  728,  726,  724, 722, 720, 718, 716, 714, 712, 710, 708, 706, 704, 702, 700, 698,
    696,  694,  692,  690,  688,  688,  686, 684, 682, 680, 678, 676, 674, 674, 672, 670, 668, 666, 664, 662,
    662,  660,  658,  656,  654,  652,  652, 650, 648, 646, 644, 644, 642, 640, 638, 638, 636, 634, 632, 630,
    630,  628,  626,  624,  624,  622,  620, 618, 618, 616, 614, 614, 612, 610, 608, 608, 606, 604, 604, 602,
    600,  600,  598,  596,  596,  594,  592, 592, 590, 588, 588, 586, 584, 584, 582, 580, 580, 578, 576, 576,
    574,  572,  572,  570,  570,  568,  566, 566, 564, 564, 562, 560, 560, 558, 558, 556, 554, 554, 552, 552,
    550,  548,  548,  546,  546,  544,  544, 542, 542, 540, 538, 538, 536, 536, 534, 534, 532, 532, 530, 530,
    528,  526,  526,  524,  524,  522,  522, 520, 520, 518, 518, 516, 516, 516, 514, 512,
};

// |T_j| (-ln r_j, or -ln(2 r_j) from kFoldFrom on) rounded to 128 bits:
// significand (high, low 64 bits) and exponent e, |T_j| = significand * 2^(e -
// 128); T_j is negative from kFoldFrom on.
struct WideCell {
    u64 high, low;
    int exponent;
};
constexpr WideCell kWideCells[256] = {
    {0x0000000000000000, 0x0000000000000000, 0},  {0xc09090a2c35aa070, 0x52e7e4dde874dace, -7},
    {0xa0c94fcb41977c75, 0x5d013687bbab5b4f, -6}, {0xe18b9c263af83300, 0xc411809843f823b1, -6},
    {0x9147d8ff51713e32, 0x84991fe3d92d82e5, -5}, {0xb1eb0bc3485eafce, 0x25659506c6d1eb7c, -5},
    {0xd2afaa462e21f8f6, 0x0d2fc36a0fc6119c, -5}, {0xf395f9409e728aeb, 0x688b2b956307859b, -5},
    {0x820aec4f3a222380, 0xb9e3aea6c444ef07, -4}, {0x9297997c68c1f4d7, 0x010db3d4dd423bd0, -4},
    {0xa33576a16f1f4c64, 0x521016bd904dc968, -4}, {0xb3e4a796a5dac208, 0x27cca0bcc06c2f92, -4},
    {0xc4a550a4fd9a19a8, 0xbe97660a23cc540d, -4}, {0xd5779687d887e0d1, 0xa9dda17056e45ed5, -4},
    {0xdde75fe347a101e5, 0xcf3a0f56f7236386, -4}, {0xeed456e33f72729c, 0xd930de898a98ec56, -4},
    {0xffd3488d5c980464, 0xc1c0d47a226c8afe, -4}, {0x88722d9e574184b6, 0xbdae5cdb2f436998, -3},
    {0x9103dae3c2a4ec67, 0xe0863df62ab5671a, -3}, {0x9550252238bd245d, 0x458e5a0b811c5975, -3},
    {0x9defad3e8f73217a, 0x976d3b5b45f6ca0b, -3}, {0xa6988ae903f562ed, 0x3e858f08597b3a69, -3},
    {0xaaf08028701c1d74, 0x0c53c72e7c910707, -3}, {0xb3a78449b2d3ccca, 0x64e9980e04876c57, -3},
    {0xbc681131ec169b57, 0x94b69fb70ff9231b, -3}, {0xc0cbf17a071f80dc, 0xf96ffdf76a147ccc, -3},
    {0xc99af2eaca4c4570, 0xeaf51f66692844ba, -3}, {0xd273b2058de1bd49, 0x46bbf837b4d320c6, -3},
    {0xd6e3bf72d754626f, 0xb1e737dccb11711e, -3}, {0xdfcb43b4fe508632, 0x36090a0c73971592, -3},
    {0xe8bcbc410c9b219d, 0xaf7df76ad29e5b60, -3}, {0xed393b1c22351280, 0x3f4e2e660317d55f, -3},
    {0xf639cc185088fe5d, 0x4066e87f2c0f7340, -3}, {0xfabde3ec802ed4d9, 0x3d51609b63b91789, -3},
    {0x81e6e0528f606a73, 0xc5a7f16fa2014916, -2}, {0x842cc5acf1d03445, 0x1fecdfa819b96098, -2},
    {0x88bc74113f23def1, 0x9c5a0fe396f40f1e, -2}, {0x8b064012593d85a5, 0x52013c7a80ad089b, -2},
    {0x8f9dc92f92ea08b1, 0x64f7c9cd62e639be, -2}, {0x91eb89524e100d23, 0x8fd3df5c52d67e7b, -2},
    {0x968b08643409ceb6, 0x65c0da506a088484, -2}, {0x98dcca69d27c263b, 0x8e94203f336fc8c5, -2},
    {0x9d845b3abf95485c, 0x35b37c1499af5d95, -2}, {0x9fda2d2cc9465c4f, 0x032b9565f5355182, -2},
    {0xa489ec199dab06f2, 0xa9fb6cf0ecb411b7, -2}, {0xa6e3dc4bde0e3cdb, 0x0570ff874170d2a9, -2},
    {0xab9be6480c66ea9e, 0x9ae21fd871b8d27c, -2}, {0xadfa035aa1ed8fdc, 0x149767e410316d2c, -2},
    {0xb2ba75f46099cf8b, 0x2c3c2e77904afa78, -2}, {0xb51cced5de9c1b2c, 0x6657a96683e3e82d, -2},
    {0xb780945bab55dce4, 0x34c7bc3d32750fde, -2}, {0xbc4c6c2a226399ef, 0x8f6ebcfb2016a439, -2},
    {0xbeb481e57ad67f29, 0xd079fc523dcbd3ab, -2}, {0xc38909ba874ca3ad, 0x0be6bdd453fcb547, -2},
    {0xc5f57f59c7f46155, 0xaa8b6997a402bf30, -2}, {0xc8636dcfe5e6ca0a, 0x88e72835b3292d50, -2},
    {0xcd43bc6f5d51c3e8, 0xfbfb0e3f0fd23074, -2}, {0xcfb6203844b3209a, 0xd0cb02f33f79c16c, -2},
    {0xd22a0417355829df, 0x207dc5c34c646174, -2}, {0xd716537b395ea356, 0xb953d541113b3e2e, -2},
    {0xd98ec2bade71e539, 0x58a98f2ad65bee9b, -2}, {0xdc08b985c11e9068, 0x3b9cd767c3b1ac53, -2},
    {0xde8439c1dec56877, 0x4d57da945b5d0aaa, -2}, {0xe37fde37807b84e3, 0x4e9a750b6b68781d, -2},
    {0xe600064ed9e292a7, 0xa2a8500729dd1cd2, -2}, {0xe881bf932af3dac0, 0xc524848e3443e040, -2},
    {0xed89ed86a44a01aa, 0x11d49f96cb88317b, -2}, {0xf01066311ad5a9fe, 0xa48dd7b81d0e1d78, -2},
    {0xf29877ff38809091, 0x3b020fa1820c9492, -2}, {0xf52224f82557a459, 0x8dcca8d7f17fa2a9, -2},
    {0xfa3a589a6f9146d8, 0x388212895529a6fb, -2}, {0xfcc8e3659d9bcbec, 0xca0cdf301431b60f, -2},
    {0xff59119f503e6831, 0xbc012716987ff9ce, -2}, {0x80f572b1363487b9, 0xf5bd0b5b3479d5f4, -1},
    {0x823f3066f41dbdf1, 0x0d397f3c6884b8aa, -1}, {0x84d52b973636a143, 0xc2e68684d5283564, -1},
    {0x86216b3b0b17188b, 0x163ceae88f720f1e, -1}, {0x876e8305bc04066d, 0x4b610d7d4f74d26b, -1},
    {0x88bc74113f23def1, 0x9c5a0fe396f40f1e, -1}, {0x8a0b3f79b3bc180f, 0x049b55ea7d3730d7, -1},
    {0x8b5ae65d67db9acd, 0xf7a5168126a58b9a, -1}, {0x8dfccb1ad35ca6ed, 0x5147bdb6ddcaf59c, -1},
    {0x8f4f0b3c44cfa2a2, 0x586e9343c9cfdbac, -1}, {0x90a22b6875c6a1f7, 0xae91aeba609c8877, -1},
    {0x91f62cc8f5d24837, 0x6eba35bbf0df4b13, -1}, {0x934b1089a6dc93c1, 0xdf5bb3b60554e152, -1},
    {0x94a0d7d8c35bde7a, 0x919e3aea8bffcac9, -1}, {0x95f783e6e49a9cfa, 0x4a5004f3ef063313, -1},
    {0x98a78f0e9ae71d85, 0x2cdec34784707839, -1}, {0x9a00f095765d0719, 0x5523adc5c9fcd57c, -1},
    {0x9b5b3bb5f088b766, 0xd878bbe3d392be25, -1}, {0x9cb671acddfa9f18, 0xea672670ba8144a2, -1},
    {0x9e1293b9998c1daa, 0x5b035eae273a855f, -1}, {0x9f6fa31e0b41f307, 0xad01a7821087332d, -1},
    {0xa0cda11eaf46390d, 0xbb2438273918db7e, -1}, {0xa22c8f029cfa45a9, 0xdb5b709e0b69e773, -1},
    {0xa38c6e138e20d831, 0xf698298adddd7f32, -1}, {0xa4ed3f9de620f666, 0x9b5e973353638c11, -1},
    {0xa64f04f0b961df76, 0xe4f5275c2d15c21f, -1}, {0xa7b1bf5dd4c07d4e, 0x699db68db75e9a7f, -1},
    {0xa9157039c51ebe70, 0x8164c759686a2209, -1}, {0xaa7a18dbdf0d44aa, 0x604884a8dd76d08a, -1},
    {0xabdfba9e468fd6f6, 0xf72ea07749ce6bd3, -1}, {0xad4656ddf6fd070c, 0x9ea10260fe452ba2, -1},
    {0xaeadeefacaf97d35, 0x7dd6e688ebb13b03, -1}, {0xb0168457848f5f48, 0xbb6f9fb246068d52, -1},
    {0xb1641795ce3ca97b, 0x7af915300e517391, -1}, {0xaff983853c9e9e43, 0x9f105039091dd7f3, -1},
    {0xae8dedfac04e5284, 0x6c707b8ffc22b3e7, -1}, {0xad215587a67f0ce2, 0x8690422cb86b7caf, -1},
    {0xabb3b8ba2ad362a4, 0xd5b6506cc17a01f1, -1}, {0xaa45161d6e93167e, 0x63081cf72249f5b0, -1},
    {0xa8d56c396fc1684e, 0x49eb067d578c4754, -1}, {0xa764b99300134d7a, 0xaf04d10474301861, -1},
    {0xa5f2fcabbbc506da, 0x64ca4fb7ec323d73, -1}, {0xa4803402004e8660, 0x03cbe0e8824116c8, -1},
    {0xa30c5e10e2f613e8, 0x5bd9bd99e39a20af, -1}, {0xa197795027409dac, 0xd9d1d4a6df960355, -1},
    {0xa0218434353f1de8, 0x6093efa632530ac8, -1}, {0x9eaa7d2e0fb87c39, 0xb3472bc6ce648a7a, -1},
    {0x9d3262ab4a2f4e39, 0x79ae6ba06846fadf, -1}, {0x9bb93315fec2d792, 0xa7589fba0865790e, -1},
    {0x9a3eecd4c3eaa6b2, 0x2b3a7f6e6087b944, -1}, {0x98c38e4aa20c27d5, 0xca6767ec990d7330, -1},
    {0x974715d708e984e1, 0x6648d42840d9e6f7, -1}, {0x974715d708e984e1, 0x6648d42840d9e6f7, -1},
    {0x95c981d5c4e924ed, 0x29404f5aa577d6b2, -1}, {0x944ad09ef4351af5, 0xa49827e081cb16b5, -1},
    {0x92cb0086fbb1cf78, 0x449d47c50b1182ce, -1}, {0x914a0fde7bcb2d12, 0x1429ed3aea197a5d, -1},
    {0x8fc7fcf24517946c, 0x040cbe769f2c6792, -1}, {0x8e44c60b4ccfd7de, 0x3473aa01c7778677, -1},
    {0x8cc0696ea11b7b3a, 0x7a361c9a28d38a66, -1}, {0x8cc0696ea11b7b3a, 0x7a361c9a28d38a66, -1},
    {0x8b3ae55d5d30701c, 0xe63eab883717047e, -1}, {0x89b438149d4582f6, 0xcc531dba493eb5a5, -1},
    {0x882c5fcd7256a8c4, 0xfd055a6598e7c29a, -1}, {0x86a35abcd5ba5903, 0xec81c3cbd925cccf, -1},
    {0x851927139c871afb, 0x9fbd00c38061c51c, -1}, {0x838dc2fe6ac868e8, 0xb83fcbdef40100ca, -1},
    {0x838dc2fe6ac868e8, 0xb83fcbdef40100ca, -1}, {0x82012ca5a68206d7, 0x13de85afdd2bc889, -1},
    {0x8073622d6a80e634, 0x6a97009015316071, -1}, {0xfdc8c36af1f1546a, 0xaa3361bca6965049, -2},
    {0xfaa852b25bd9b838, 0xbedbfa03186e0663, -2}, {0xf7856e5ee2c9b290, 0xc6f2a1b84190a7d7, -2},
    {0xf7856e5ee2c9b290, 0xc6f2a1b84190a7d7, -2}, {0xf460129552d2ff48, 0xfe2e3201bb2bbdc7, -2},
    {0xf1383b7157972f4f, 0x543fff0ff4f0aaee, -2}, {0xee0de5055f63eb06, 0x98a33316df83ba57, -2},
    {0xeae10b5a7ddc8adc, 0x886b2fc9a803878e, -2}, {0xeae10b5a7ddc8adc, 0x886b2fc9a803878e, -2},
    {0xe7b1aa704e2ee247, 0x340faab6d2ad083c, -2}, {0xe47fbe3cd4d10d61, 0x2ec0f797fdcd1257, -2},
    {0xe14b42ac60c60518, 0x4238eb8092a01f01, -2}, {0xe14b42ac60c60518, 0x4238eb8092a01f01, -2},
    {0xde1433a16c66b14f, 0xce744870f54f0f16, -2}, {0xdada8cf47dad2374, 0x4ffb833c3409ee78, -2},
    {0xd79e4a7405ff96c6, 0x7300c9be67ae5d9e, -2}, {0xd45f67e44178c617, 0x3c86e73c615158b0, -2},
    {0xd45f67e44178c617, 0x3c86e73c615158b0, -2}, {0xd11de0ff15ab18c9, 0xb88d83d4cc613f20, -2},
    {0xcdd9b173efdc1aae, 0xbc63e007c184a1e5, -2}, {0xca92d4e7a2b5a3b2, 0x0983a9c5c4b3b133, -2},
    {0xca92d4e7a2b5a3b2, 0x0983a9c5c4b3b133, -2}, {0xc74946f4436a0552, 0xc4f5cb531201c0d1, -2},
    {0xc3fd032906488481, 0x00480bee4cbbd695, -2}, {0xc0ae050a1abf56b4, 0x1b7f8c5fa9c50d6f, -2},
    {0xc0ae050a1abf56b4, 0x1b7f8c5fa9c50d6f, -2}, {0xbd5c481086c848df, 0x1b596b5030403240, -2},
    {0xba07c7aa01bd264d, 0x9bf9d57b324bd05b, -2}, {0xba07c7aa01bd264d, 0x9bf9d57b324bd05b, -2},
    {0xb6b07f38ce90e46a, 0xa3b2e265d0de37da, -2}, {0xb3566a13956a86f6, 0xff1b1e1574d9fd54, -2},
    {0xaff983853c9e9e43, 0x9f105039091dd7f3, -2}, {0xaff983853c9e9e43, 0x9f105039091dd7f3, -2},
    {0xac99c6ccc1042e9a, 0x2dd5575283158388, -2}, {0xa9372f1d0da1bd17, 0x200eb71e58cd36de, -2},
    {0xa9372f1d0da1bd17, 0x200eb71e58cd36de, -2}, {0xa5d1b79cd2af2ad1, 0x3037986ceabfbed0, -2},
    {0xa2695b665be8f33e, 0x9eca87c3f0f0620b, -2}, {0xa2695b665be8f33e, 0x9eca87c3f0f0620b, -2},
    {0x9efe158766314e54, 0xc571827efe892fc4, -2}, {0x9b8fe100f47ba1de, 0x6cb62af189fcba08, -2},
    {0x9b8fe100f47ba1de, 0x6cb62af189fcba08, -2}, {0x981eb8c723fe97f4, 0xa31c134fb702d432, -2},
    {0x94aa97c0ffa91a60, 0x2ee3880fb7d34428, -2}, {0x94aa97c0ffa91a60, 0x2ee3880fb7d34428, -2},
    {0x913378c852d65bea, 0x8f7e3013d10f7522, -2}, {0x8db956a97b3d0148, 0x3023472cd739f9de, -2},
    {0x8db956a97b3d0148, 0x3023472cd739f9de, -2}, {0x8a3c2c233a156345, 0x1027c74fe0e6f64d, -2},
    {0x86bbf3e68472cb34, 0xbb8bd20615747121, -2}, {0x86bbf3e68472cb34, 0xbb8bd20615747121, -2},
    {0x8338a89652cb7150, 0xc647eb86498c2ce1, -2}, {0xff64898edf55d551, 0x728ccfc99271dff5, -3},
    {0xff64898edf55d551, 0x728ccfc99271dff5, -3}, {0xf85186008b15330b, 0xe64b8b775997898d, -3},
    {0xf1383b7157972f4f, 0x543fff0ff4f0aaee, -3}, {0xf1383b7157972f4f, 0x543fff0ff4f0aaee, -3},
    {0xea189eb3659aeaf2, 0x1bb2a3b21f448256, -3}, {0xe2f2a47ade3a18ae, 0xb0bf7c0b0d8bb4ed, -3},
    {0xe2f2a47ade3a18ae, 0xb0bf7c0b0d8bb4ed, -3}, {0xdbc6415d876d0842, 0x1e33c0c9f8824f4f, -3},
    {0xdbc6415d876d0842, 0x1e33c0c9f8824f4f, -3}, {0xd49369d256ab1b28, 0x5e9154e1d5263cd5, -3},
    {0xcd5a1231019d66df, 0x661e3e7b171e44ad, -3}, {0xcd5a1231019d66df, 0x661e3e7b171e44ad, -3},
    {0xc61a2eb18cd907ad, 0x65a1532f6d5a1ab8, -3}, {0xc61a2eb18cd907ad, 0x65a1532f6d5a1ab8, -3},
    {0xbed3b36bd8966422, 0x240644d7d9ed08af, -3}, {0xb78694572b5a5cdf, 0x24cdcf68cdb20673, -3},
    {0xb78694572b5a5cdf, 0x24cdcf68cdb20673, -3}, {0xb032c549ba861d8e, 0xf74e27bc92ce336a, -3},
    {0xb032c549ba861d8e, 0xf74e27bc92ce336a, -3}, {0xa8d839f830c1fb49, 0x3c7343517c8ac25e, -3},
    {0xa176e5f5323781dd, 0xd4f935996c92e8cc, -3}, {0xa176e5f5323781dd, 0xd4f935996c92e8cc, -3},
    {0x9a0ebcb0de8e8494, 0xcc1bb082689ba811, -3}, {0x9a0ebcb0de8e8494, 0xcc1bb082689ba811, -3},
    {0x929fb17850a0b7c7, 0xdb4d38076605169e, -3}, {0x8b29b7751bd70743, 0x12e0b9ee992f236d, -3},
    {0x8b29b7751bd70743, 0x12e0b9ee992f236d, -3}, {0x83acc1acc7238980, 0xda5333c45b7f4429, -3},
    {0x83acc1acc7238980, 0xda5333c45b7f4429, -3}, {0xf85186008b15330b, 0xe64b8b775997898d, -4},
    {0xf85186008b15330b, 0xe64b8b775997898d, -4}, {0xe93b5c56d85a908f, 0x1e2992bfea38e766, -4},
    {0xe93b5c56d85a908f, 0x1e2992bfea38e766, -4}, {0xda16eb88cb8df614, 0x68a63ecfb66e94ac, -4},
    {0xcae41876471f5beb, 0x41d00a417e330f88, -4}, {0xcae41876471f5beb, 0x41d00a417e330f88, -4},
    {0xbba2c7b196e7e231, 0xa7950f7252c163ca, -4}, {0xbba2c7b196e7e231, 0xa7950f7252c163ca, -4},
    {0xac52dd7e4726a463, 0x547a963a91bb3012, -4}, {0xac52dd7e4726a463, 0x547a963a91bb3012, -4},
    {0x9cf43dcff5eafd48, 0x0ad90155c8a72356, -4}, {0x9cf43dcff5eafd48, 0x0ad90155c8a72356, -4},
    {0x8d86cc491ecbfe16, 0x51776453b7e8254d, -4}, {0x8d86cc491ecbfe16, 0x51776453b7e8254d, -4},
    {0xfc14d873c1980267, 0xc7e09e3de453f5d6, -5}, {0xdcfe013d7c8cbfde, 0xa32dbac46f30cfff, -5},
    {0xdcfe013d7c8cbfde, 0xa32dbac46f30cfff, -5}, {0xbdc8d83ead88d549, 0x3faa638b5e00ee6a, -5},
    {0xbdc8d83ead88d549, 0x3faa638b5e00ee6a, -5}, {0x9e75221a352ba779, 0xa52b7ea62f2198d0, -5},
    {0x9e75221a352ba779, 0xa52b7ea62f2198d0, -5}, {0xfe054587e01f1e7c, 0xf6d3a69bd5eab6fb, -6},
    {0xfe054587e01f1e7c, 0xf6d3a69bd5eab6fb, -6}, {0xbee23afc0853b6e9, 0x289782c20df350a1, -6},
    {0xbee23afc0853b6e9, 0x289782c20df350a1, -6}, {0xff015358833c47e1, 0xbb481c8ee141695a, -7},
    {0xff015358833c47e1, 0xbb481c8ee141695a, -7}, {0xff015358833c47e1, 0xbb481c8ee141695a, -7},
    {0xff805515885e0250, 0x435ab4da6a5bb48d, -8}, {0x0000000000000000, 0x0000000000000000, 0},
};

// x = 2^e (1 + fraction 2^-52) for positive finite x, subnormals included.
struct Parts {
    int e;
    u64 fraction;
};

constexpr u64 kFractionMask = (u64{1} << 52) - 1;

// One unsigned comparison: the bits of a positive normal double, less those
// of the smallest, lie below those of infinity less the same.
inline bool positive_normal(u64 bits) {
    return bits - (u64{1} << 52) < (u64{0x7fe} << 52);
}

inline Parts normal_parts(u64 bits) {
    return {static_cast<int>(bits >> 52) - 1023, bits & kFractionMask};
}

// ln of 0, negative numbers, infinities and NaN; false for positive finite x.
bool special(double x, double& result) {
    const u64 bits = std::bit_cast<u64>(x);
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
    const u64 bits = std::bit_cast<u64>(x);
    if (bits >= (u64{1} << 52)) return normal_parts(bits);
    const Parts p = normal_parts(std::bit_cast<u64>(x * 0x1p52));  // subnormal: 2^52 x is normal and exact
    return {p.e - 52, p.fraction};
}

// Dekker's error-free sum: a + b = s + e exactly when |a| >= |b| or a = 0.
inline void fast_two_sum(double a, double b, double& s, double& e) {
    s = a + b;
    e = b - (s - a);
}

// The integer z 2^62 = M R - 2^62 (M the 53-bit significand, R = 1024 r): exact,
// as M R < 2^63.
inline i64 scaled_z(Parts p, i64 big_r) {
    const u64 big_m = p.fraction | (u64{1} << 52);
    return static_cast<i64>(big_m * static_cast<u64>(big_r)) - (i64{1} << 62);
}

inline bool fast_phase(Parts p, double& result) {
    const auto j = static_cast<unsigned>(p.fraction >> 44);
    const Cell& cell = kCells[j];

    // e ln 2 - ln r_j = a + a_low, a exact: both parts are multiples of 2^-42
    // below 2^10. a = 0 only near x = 1, in the first cell with e = 0 and in
    // the last with e = -1, where -ln r_j is ln 2's parts exactly.
    const auto e_real = static_cast<double>(p.e);
    const double a = e_real * kLn2High + cell.t_high;
    const double a_low = e_real * kLn2Low + cell.t_low;

    // z = Z 2^-62 is exact in double: Z = M R - 2^62 is even (R is) and
    // below 2^54. z = s + d with s of at most 26 bits, so that s^2 is exact,
    // and d exact too. Where a != 0, s is z cut to a multiple of 2^-34 in the
    // integers, ready as soon as z, and a + s is exact; near x = 1, where a =
    // 0 and ln x must keep its accuracy relative to z however small, s is the
    // top 26 bits of z. (a is exact, so the test of a against 0 is too.)
    const i64 big_z = scaled_z(p, kBigR[j]);
    const double z = static_cast<double>(big_z) * 0x1p-62;
    double s;
    if (a != 0) [[likely]] {
        s = static_cast<double>(big_z & -(i64{1} << 28)) * 0x1p-62;
    } else {
        constexpr u64 kTop26 = ~((u64{1} << 27) - 1);
        s = std::bit_cast<double>(std::bit_cast<u64>(z) & kTop26);
    }
    const double d = z - s;

    // ln(1 + z) = z - z^2/2 + z^3 q(z) and z^2 = s^2 + d (s + z).
    const double v = a + s;  // exact
    double h, h_low;
    fast_two_sum(v, (-0.5 * s) * s, h, h_low);  // |v| >= s^2 / 2
    const double square_rest = (0.5 * d) * (s + z);

    // z^3 q(z) by Estrin's scheme, which keeps the chain of dependent
    // operations short; q economized to degree 5, its coefficients of z^0, z^2
    // and z^4 written by tests/exhaustive/log_tables.cpp.
    constexpr double kC3 = 0x1.5555555555556p-2, kC4 = -1.0 / 4, kC5 = 0x1.999999991999ap-3, kC6 = -1.0 / 6,
                     kC7 = 0x1.24939e79e79e8p-3, kC8 = -1.0 / 8;
    const double z2 = z * z;
    const double z3 = z2 * z;
    const double z4 = z2 * z2;
    const double cubic = z3 * (((kC3 + kC4 * z) + z2 * (kC5 + kC6 * z)) + z4 * (kC7 + kC8 * z));
    // The tail, summed so that the terms ready first wait least.
    const double t = (((d - square_rest) + a_low) + h_low) + cubic;

    // Ziv's rounding test. ln x = h + t + delta with |delta| <= 2^-67.8 |ln x|,
    // and |ln x| <= |h| (1 + 2^-16). err = 2^-65 |h| exceeds |delta| plus the
    // roundings of the two sums that add h_low and cubic to the rest of t and
    // of the one that takes err into t (each below 2^-53 (|t| + err), |t| < 2^-17
    // |h|), below 2^-67 |h| in all. Rounding is monotonic: if h + (t - err) and
    // h + (t + err) round to the same double, so does every real between them,
    // ln x included.
    constexpr double kErr = 0x1p-65;
    const double err = kErr * h;  // of h's sign, which only swaps up and down
    const double up = h + (t + err);
    const double down = h + (t - err);
    result = up;
    return up == down;
}

// An unsigned 128-bit integer of two 64-bit halves, with only what the
// accurate phase needs. Written out in 64-bit operations rather than with a
// compiler's 128-bit type, which 32-bit targets lack, so that every build runs
// the same code.
struct U128 {
    u64 high, low;
};

constexpr bool operator==(U128 a, U128 b) {
    return a.high == b.high && a.low == b.low;
}
constexpr bool operator<(U128 a, U128 b) {
    return a.high < b.high || (a.high == b.high && a.low < b.low);
}
constexpr U128 operator+(U128 a, U128 b) {
    const u64 low = a.low + b.low;
    return {a.high + b.high + (low < a.low ? 1 : 0), low};
}
constexpr U128 operator-(U128 a, U128 b) {
    return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}
constexpr U128 shift_right(U128 a, int n) {  // 0 <= n < 128
    if (n == 0) return a;
    if (n >= 64) return {0, a.high >> (n - 64)};
    return {a.high >> n, (a.low >> n) | (a.high << (64 - n))};
}
constexpr U128 shift_left(U128 a, int n) {  // 0 <= n < 64
    if (n == 0) return a;
    return {(a.high << n) | (a.low >> (64 - n)), a.low << n};
}

// a * b, exact, from 32-bit halves.
constexpr U128 multiply(u64 a, u64 b) {
    constexpr u64 kHalf = 0xffffffff;
    const u64 a1 = a >> 32, a0 = a & kHalf, b1 = b >> 32, b0 = b & kHalf;
    const u64 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const u64 middle = (p00 >> 32) + (p01 & kHalf) + (p10 & kHalf);  // below 3 * 2^32
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & kHalf)};
}

// a / d, truncated, for 0 < d < 2^32.
constexpr U128 divide(U128 a, u64 d) {
    const u64 high = a.high / d;
    u64 rest = a.high % d;
    const u64 t1 = (rest << 32) | (a.low >> 32);
    rest = t1 % d;
    const u64 t0 = (rest << 32) | (a.low & 0xffffffff);
    return {high, ((t1 / d) << 32) | (t0 / d)};
}

// A non-negative real: significand * 2^(exponent - 128), the significand's top
// bit set, or 0; and a sign.
struct Wide {
    U128 significand;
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
    U128 top = {a2, a1};
    if (lz != 0) top = {(a2 << lz) | (a1 >> (64 - lz)), (a1 << lz) | (a0 >> (64 - lz))};
    return {top, exponent - lz, negative};
}

// a * b (64 by 128 bits, exact) times 2^scale, truncated to a Wide.
Wide product(u64 a, U128 b, int scale, bool negative) {
    const U128 low = multiply(a, b.low);
    const U128 high = multiply(a, b.high);
    const U128 middle = U128{0, low.high} + U128{0, high.low};
    return normalize(high.high + middle.high, middle.low, low.low, scale, negative);
}

// a + b, with one truncation (below one unit of the larger's last place)
// when aligning and one when a carry shifts the sum.
Wide add(Wide a, Wide b) {
    constexpr U128 kZero = {0, 0};
    if (b.significand == kZero) return a;
    if (a.significand == kZero) return b;
    if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand)) {
        const Wide c = a;
        a = b;
        b = c;
    }
    const int shift = a.exponent - b.exponent;
    const U128 aligned = shift >= 128 ? kZero : shift_right(b.significand, shift);
    if (a.negative == b.negative) {
        const U128 sum = a.significand + aligned;
        if (!(sum < a.significand)) return {sum, a.exponent, a.negative};
        const U128 halved = shift_right(sum, 1);  // carried out
        return {{halved.high | (u64{1} << 63), halved.low}, a.exponent + 1, a.negative};
    }
    const U128 difference = a.significand - aligned;
    if (difference == kZero) return {kZero, 0, false};
    return normalize(difference.high, difference.low, 0, a.exponent - 192, a.negative);
}

// Rounded to the nearest double, ties to even. The result is a normal number.
double to_double(Wide w) {
    if (w.significand == U128{0, 0}) return 0.0;
    // The top 53 bits, and the 75 below them against their midpoint 2^74.
    u64 q = w.significand.high >> 11;
    const U128 rest = {w.significand.high & 0x7ff, w.significand.low};
    const U128 half = {u64{1} << 10, 0};
    int exponent = w.exponent;
    if (half < rest || (rest == half && (q & 1) != 0)) ++q;
    if (q == u64{1} << 53) {
        q >>= 1;
        ++exponent;
    }
    // w = q 2^(exponent - 53) = (q 2^-52) 2^(exponent - 1)
    const int biased = exponent - 1 + 1023;
    return std::bit_cast<double>((w.negative ? u64{1} << 63 : 0) | (static_cast<u64>(biased) << 52) |
                                 (q & kFractionMask));
}

// 1 / (n + 1) in 127-bit fixed point, truncated.
constexpr int kTerms = 17;
struct Reciprocals {
    U128 c[kTerms];
    constexpr Reciprocals() : c() {
        for (int n = 0; n < kTerms; ++n) c[n] = divide(U128{u64{1} << 63, 0}, static_cast<u64>(n) + 1);
    }
};
constexpr Reciprocals kReciprocals;

// |Z| s 2^-62, truncated, for s in 127-bit fixed point below 2 and |Z| < 2^55.
inline U128 scale_by(u64 abs_z, U128 s) {
    return shift_left(multiply(abs_z, s.high), 2) + shift_right(multiply(abs_z, s.low), 62);
}

double accurate_phase(Parts p) {
    const auto j = static_cast<unsigned>(p.fraction >> 44);
    const int big_e = p.e + (j >= kFoldFrom ? 1 : 0);
    const i64 big_z = scaled_z(p, kBigR[j]);
    const bool z_negative = big_z < 0;
    const u64 abs_z = z_negative ? static_cast<u64>(-big_z) : static_cast<u64>(big_z);

    // S(z) = 1 - z/2 + z^2/3 - ...; every partial sum lies in (0.99, 1.01).
    U128 s = kReciprocals.c[kTerms - 1];
    for (int n = kTerms - 2; n >= 0; --n) {
        const U128 zs = scale_by(abs_z, s);
        s = z_negative ? kReciprocals.c[n] + zs : kReciprocals.c[n] - zs;
    }
    Wide sum = {{0, 0}, 0, false};
    if (abs_z != 0) sum = product(abs_z, s, -62 - 127, z_negative);  // z S(z)

    const WideCell& t = kWideCells[j];
    if (t.high != 0) sum = add(sum, Wide{{t.high, t.low}, t.exponent, j >= kFoldFrom});
    if (big_e != 0) {
        const u64 abs_e = static_cast<u64>(big_e < 0 ? -big_e : big_e);
        sum = add(sum, product(abs_e, U128{kLn2WideHigh, kLn2WideLow}, -128, big_e < 0));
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

namespace {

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
    const u64 bits = std::bit_cast<u64>(x);
    if (!positive_normal(bits)) [[unlikely]]
        return ln_not_normal(x);
    const Parts p = normal_parts(bits);
    double result;
    if (fast_phase(p, result)) [[likely]]
        return result;
    return accurate_phase(p);
}

}  // namespace kalmir::detail

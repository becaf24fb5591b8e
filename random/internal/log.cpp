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
// accuracy. z is exact: m r_j 2^62 is the product of the 53-bit significand
// and R_j <= 1024. Except where T_j = 0 and E = 0, |ln x| >= 2^-9; and |T_j| +
// |ln(1 + z)| <= 3 |ln x| there (the table generator, tests/exhaustive/log_tables.cpp,
// prints the bounds it depends on).
//
// Fast phase, in double arithmetic whose critical steps are exact (Dekker's
// double-double technique): E ln 2 + T_j = a + a_low with a exact, as both
// high parts are multiples of 2^-42 below 2^10; z = s + d split in the
// integers, s of at most 26 bits (and on the 2^-42 grid where a != 0), so that
// a + s and s^2 are exact and z^2 = s^2 + d (s + z); a + s - s^2/2 by Dekker's
// fast two-sum; z^3 q(z), q the Taylor polynomial to z^6, in double by
// Estrin's scheme. Its error relative to ln x is below 2^-67: z rounded in
// z^3 q(z) 2^-69, rounding there 2^-68.3, 1/3 rounded 2^-71, the last sum
// 2^-70.6, truncation 2^-75, the rest below 2^-80; where a != 0, |T_j| >= 2 |z|
// gives |ln x| >= |z|. The rounding test (Ziv's) asks whether both ends of an
// interval of relative half-width 2^-65 around the result round to the same
// double; it fails for about 1 input in 3000 (0.05 % of unit draws).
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

constexpr int kFoldFrom = 106;  // the first cell above sqrt 2, whose E is e + 1

// ln 2 with 42 bits in the high part (so that E * kLn2High is exact for |E| <
// 2^11), and rounded to 128 bits as significand * 2^-128.
constexpr double kLn2High = 0x1.62e42fefa38p-1;
constexpr double kLn2Low = 0x1.ef35793c7673p-45;
constexpr u64 kLn2WideHigh = 0xb17217f7d1cf79ab;
constexpr u64 kLn2WideLow = 0xc9e3b39803f2f6af;

// Cell j: T_j (-ln r_j, or -ln(2 r_j) from kFoldFrom on) as a double-double
// whose high part is a multiple of 2^-42, and R_j = 1024 r_j. Written by
// tests/exhaustive/log_tables.cpp.
struct Cell {
    double t_high, t_low;
    i64 big_r;
};
constexpr Cell kCells[256] = {
    {0x0p+0, 0x0p+0, 1024},
    {0x1.812121458p-8, 0x1.ad50382973f27p-46, 1018},
    {0x1.41929f968p-7, 0x1.977c755d01368p-46, 1014},
    {0x1.c317384c8p-7, -0x1.41f33fcefb9fep-44, 1010},
    {0x1.228fb1feap-6, 0x1.713e3284991fep-45, 1006},
    {0x1.63d617869p-6, 0x1.7abf389596542p-47, 1002},
    {0x1.94f6b99a2p-6, 0x1.11d5ef96cf7f5p-44, 999},
    {0x1.d6b272598p-6, -0x1.9ff7b50d1b838p-44, 995},
    {0x1.0c58fa19ep-5, -0x1.559d158b17913p-47, 991},
    {0x1.2d7ae5c3c8p-5, -0x1.22939459da66dp-44, 987},
    {0x1.466aed42ep-5, -0x1.c167375bdfd28p-45, 984},
    {0x1.67c94f2d48p-5, 0x1.dac20827cca0cp-44, 980},
    {0x1.894aa149f8p-5, 0x1.9a19a8be97661p-44, 976},
    {0x1.a282b8a938p-5, -0x1.e8f5980efc8e3p-45, 973},
    {0x1.c441e06f7p-5, 0x1.54f1f49850d15p-44, 969},
    {0x1.dda8adc68p-5, -0x1.1b1ac64d9e42fp-45, 966},
    {0x1.ffa6911ab8p-5, 0x1.3008c98381a8fp-45, 962},
    {0x1.10e45b3cbp-4, -0x1.7cf69284a3465p-44, 958},
    {0x1.1dbd2643dp-4, 0x1.90b24d977c494p-44, 955},
    {0x1.2aa04a447p-4, 0x1.7a48ba8b1cb41p-44, 952},
    {0x1.3bdf5a7d2p-4, -0x1.19bd0ad125895p-44, 948},
    {0x1.48dae4bc3p-4, 0x1.0185b208c200cp-44, 945},
    {0x1.5a3abb01acp-4, 0x1.e25749e6afa18p-44, 941},
    {0x1.674f089364p-4, 0x1.a79994c9d3302p-44, 938},
    {0x1.746e100228p-4, -0x1.126d16e1e21d2p-44, 935},
    {0x1.85fd927508p-4, -0x1.5b81819970c1cp-44, 931},
    {0x1.9335e5d594p-4, 0x1.3115c3abd47dap-45, 928},
    {0x1.a0792e9278p-4, -0x1.a9ce6c9ad51bfp-47, 925},
    {0x1.b23965a53p-4, -0x1.ff64eea137079p-49, 921},
    {0x1.bf968769fcp-4, 0x1.4218c8d824283p-45, 918},
    {0x1.ccfedbfeep-4, 0x1.3a8232fe71256p-44, 915},
    {0x1.da72763844p-4, 0x1.a89401fa71733p-46, 912},
    {0x1.e7f1691a34p-4, -0x1.2c1c59bc77bfap-44, 909},
    {0x1.f57bc7d9p-4, 0x1.76a6c9ea8b04ep-46, 906},
    {0x1.03cdc0a51ep-3, 0x1.81a9cf169fc5cp-44, 902},
    {0x1.0aa0691268p-3, -0x1.45519d7032129p-44, 899},
    {0x1.1178e8227ep-3, 0x1.1ef78ce2d07f2p-45, 896},
    {0x1.185747dbecp-3, 0x1.e674445bd9b49p-44, 893},
    {0x1.1f3b925f26p-3, -0x1.5f74e9b083633p-46, 890},
    {0x1.2625d1e6dep-3, -0x1.52962f09e3d82p-48, 887},
    {0x1.2d1610c868p-3, 0x1.39d6ccb81b4a1p-47, 884},
    {0x1.340c597412p-3, -0x1.7a3dcf7d9d386p-44, 881},
    {0x1.3b08b6758p-3, -0x1.aade8f29320fbp-44, 878},
    {0x1.420b32741p-3, -0x1.16282c85a0884p-46, 875},
    {0x1.4913d8333cp-3, -0x1.53e43558124c4p-44, 872},
    {0x1.5022b292f6p-3, 0x1.48a05ff36a25bp-44, 869},
    {0x1.54dabc261p-3, 0x1.746fee5c8d0d8p-45, 867},
    {0x1.5bf406b544p-3, -0x1.27023eb68981cp-46, 864},
    {0x1.6313a37336p-3, -0x1.44df54f21ea6dp-46, 861},
    {0x1.6a399dabbep-3, -0x1.8f934e66a15a6p-44, 858},
    {0x1.716600c914p-3, 0x1.51b157cec3838p-49, 855},
    {0x1.7631d82936p-3, -0x1.5e77dc7c5f3e1p-45, 853},
    {0x1.7d6903caf6p-3, -0x1.4c06b17c301d7p-45, 850},
    {0x1.84a6b759f6p-3, -0x1.da2802adf8609p-44, 847},
    {0x1.8beafeb39p-3, -0x1.73d54aae92cd1p-47, 844},
    {0x1.90c6db9fccp-3, -0x1.935f57718d7cap-46, 842},
    {0x1.981634011ap-3, 0x1.4eadd9e9045e2p-44, 839},
    {0x1.9f6c40708ap-3, -0x1.337d94bcd3f43p-44, 836},
    {0x1.a454082e6ap-3, 0x1.60a77c81f7171p-44, 834},
    {0x1.abb55c316ap-3, -0x1.8a65acaf14cd8p-44, 831},
    {0x1.b31d8575bcp-3, 0x1.c794e562a63cbp-44, 828},
    {0x1.b811730b82p-3, 0x1.e90683b9cd768p-46, 826},
    {0x1.bf851c0676p-3, -0x1.5420e4c0854adp-44, 823},
    {0x1.c6ffbc6fp-3, 0x1.ee138d3a69d43p-44, 820},
    {0x1.cc000c9db4p-3, -0x1.d6d585d57aff9p-46, 818},
    {0x1.d38666872p-3, -0x1.73650b38932bcp-44, 815},
    {0x1.d88e93fb3p-3, -0x1.75f280234bf51p-44, 813},
    {0x1.e020cc6236p-3, -0x1.52b00adb91424p-45, 810},
    {0x1.e530effe72p-3, -0x1.fdbdbb13f7c18p-44, 808},
    {0x1.eccf2c8feap-3, -0x1.bec63a3e7564p-44, 805},
    {0x1.f1e75fadfap-3, -0x1.0862b25d83f6dp-45, 803},
    {0x1.f991c6cb3cp-3, -0x1.90d04cd7cc834p-44, 800},
    {0x1.feb2233eap-3, 0x1.f3418de00938bp-45, 798},
    {0x1.01eae5626cp-2, 0x1.a43dcfade85aep-44, 796},
    {0x1.05c8be0d96p-2, 0x1.ad0f1c77ccb58p-45, 793},
    {0x1.085eb8f8aep-2, 0x1.e5d513f45fe7bp-44, 791},
    {0x1.0c42d67616p-2, 0x1.7188b163ceae9p-45, 788},
    {0x1.0edd060b78p-2, 0x1.019b52d8435f5p-47, 786},
    {0x1.1178e8227ep-2, 0x1.1ef78ce2d07f2p-44, 784},
    {0x1.1565eed456p-2, -0x1.e75adfb6aba25p-49, 781},
    {0x1.180618ef19p-2, -0x1.482ffc86d38e5p-44, 779},
    {0x1.1aa7fd638dp-2, 0x1.9f60a9616f7ap-45, 777},
    {0x1.1e9e16788ap-2, -0x1.82eaed3c8b65ep-44, 774},
    {0x1.214456d0ecp-2, -0x1.caf0428b728a3p-44, 772},
    {0x1.23ec5991ecp-2, -0x1.6dbe448a2e522p-44, 770},
    {0x1.269621134ep-2, -0x1.1b61f10522625p-44, 768},
    {0x1.2a982269a4p-2, -0x1.2058e557285cfp-45, 765},
    {0x1.2d46602addp-2, -0x1.88d0ddcd54196p-45, 763},
    {0x1.2ff66b04ebp-2, -0x1.8aed2541e6e2ep-44, 761},
    {0x1.32a8456512p-2, 0x1.4f928139af5d6p-47, 759},
    {0x1.355bf1bd83p-2, -0x1.ba99b8964f0e8p-45, 757},
    {0x1.396ce359bcp-2, -0x1.5839c5663663dp-47, 754},
    {0x1.3c25277333p-2, 0x1.83b54b606bd5cp-46, 752},
    {0x1.3edf463c17p-2, -0x1.f067c297f2c3fp-44, 750},
    {0x1.419b423d5fp-2, -0x1.ce379226de3ecp-44, 748},
    {0x1.44591e053ap-2, -0x1.6e95892923d88p-47, 746},
    {0x1.4718dc271cp-2, 0x1.06c18fb4c14c5p-44, 744},
    {0x1.49da7f3bccp-2, 0x1.07b334daf4b9ap-44, 742},
    {0x1.4e0086dd8cp-2, -0x1.4d692a1e44788p-44, 739},
    {0x1.50c6f1d11cp-2, -0x1.a0e6b7e827c2cp-44, 737},
    {0x1.538f4af8f7p-2, 0x1.7ec02e45547cep-45, 735},
    {0x1.5659950695p-2, 0x1.4c5fd2badc774p-46, 733},
    {0x1.5925d2b113p-2, -0x1.69bf5a7a56f34p-44, 731},
    {0x1.5bf406b544p-2, -0x1.27023eb68981cp-45, 729},
    {0x1.5ec433d5c3p-2, 0x1.6b71a1229d17fp-44, 727},
    {0x1.61965cdb03p-2, -0x1.f08ad603c488ep-45, 725},
    {-0x1.615ddb4becp-2, -0x1.3c7ca90bc04b2p-46, 723},
    {-0x1.5e87b20c29p-2, -0x1.527d18f7738fap-44, 721},
    {-0x1.5baf846aa2p-2, 0x1.39ae8f873fa41p-44, 719},
    {-0x1.58d54f86ep-2, -0x1.791f30a795215p-45, 717},
    {-0x1.55f9107a44p-2, 0x1.1e64778df4a62p-46, 715},
    {-0x1.531ac457eep-2, -0x1.df83b7d931501p-44, 713},
    {-0x1.503a682cb2p-2, 0x1.a68c8f16f9b5dp-45, 711},
    {-0x1.4d57f8fefep-2, -0x1.3f9267fd06868p-45, 709},
    {-0x1.4be5f95778p-2, 0x1.d7c92cd9ad824p-44, 708},
    {-0x1.4900680401p-2, 0x1.8bccffe1a0f8cp-44, 706},
    {-0x1.4618bc21c6p-2, 0x1.3d82f484c84ccp-46, 704},
    {-0x1.432ef2a04fp-2, 0x1.fb129931715adp-44, 702},
    {-0x1.404308686ap-2, -0x1.f8ef43049f7d3p-44, 700},
    {-0x1.3d54fa5c1fp-2, -0x1.c3e1cd9a395e3p-44, 698},
    {-0x1.3a64c55694p-2, -0x1.7a71cbcd735dp-44, 696},
    {-0x1.3772662bfep-2, 0x1.e9436ac53b023p-44, 694},
    {-0x1.35f865c933p-2, 0x1.b07de4ea1a54ap-44, 693},
    {-0x1.3302c16586p-2, -0x1.6217dc2a3e08bp-44, 691},
    {-0x1.300aead063p-2, -0x1.42f568b75fcacp-44, 689},
    {-0x1.2d10dec508p-2, -0x1.60c61f7088353p-44, 687},
    {-0x1.2a1499f763p-2, 0x1.0dbbf51f3aadcp-44, 685},
    {-0x1.2895a13de8p-2, -0x1.a8d7ad24c13fp-44, 684},
    {-0x1.2596010df7p-2, -0x1.8e7bc224ea3e3p-44, 682},
    {-0x1.22941fbcf8p-2, 0x1.a6976f5eb0963p-44, 680},
    {-0x1.1f8ff9e48ap-2, -0x1.7946c040cbe77p-45, 678},
    {-0x1.1e0d0c3371p-2, -0x1.af8f2a9b0d4ap-44, 677},
    {-0x1.1b05791f08p-2, 0x1.2dd466dc55e2dp-44, 675},
    {-0x1.17fb98e151p-2, 0x1.a8a8ba74a2684p-44, 673},
    {-0x1.14ef67f887p-2, 0x1.e97a65dfc9794p-44, 671},
    {-0x1.136870293bp-2, 0x1.d3e8499d67123p-44, 670},
    {-0x1.1058bf9ae5p-2, 0x1.4ab9d817d52cdp-44, 668},
    {-0x1.0d46b579abp-2, -0x1.d2c81f640e1e6p-44, 666},
    {-0x1.0a324e2739p-2, -0x1.c6bee7ef4030ep-47, 664},
    {-0x1.08a73667c5p-2, -0x1.ebc1d40c5a329p-44, 663},
    {-0x1.058f3c703fp-2, 0x1.0e866bcd236adp-44, 661},
    {-0x1.0274dc16c2p-2, -0x1.979e89cf835c2p-45, 659},
    {-0x1.00e6c45ad5p-2, -0x1.cc68d52e01203p-50, 658},
    {-0x1.fb9186d5e4p-3, 0x1.d572aab993c87p-47, 656},
    {-0x1.f871b28956p-3, 0x1.f75fd6a526efep-44, 655},
    {-0x1.f22e5e72f2p-3, 0x1.f454f1417e41fp-44, 653},
    {-0x1.ebe61f4dd8p-3, 0x1.3d45330fdca4dp-45, 651},
    {-0x1.e8c0252aa6p-3, 0x1.6805b80e8e6ffp-45, 650},
    {-0x1.e27076e2bp-3, 0x1.a342c2af0003cp-44, 648},
    {-0x1.dc1bca0abep-3, -0x1.8fac1a628ccc6p-44, 646},
    {-0x1.d8ef91af32p-3, 0x1.5105fc364c784p-46, 645},
    {-0x1.d293581b6cp-3, 0x1.83270128aaa5fp-44, 643},
    {-0x1.cf6354e09cp-3, -0x1.771239a07d55bp-45, 642},
    {-0x1.c8ff7c79aap-3, 0x1.7794f689f8434p-45, 640},
    {-0x1.c5cba543aep-3, -0x1.0929decb454fcp-45, 639},
    {-0x1.bf601bb0e4p-3, -0x1.386a947c378b5p-45, 637},
    {-0x1.bc286742d8p-3, -0x1.9ac53f39d121cp-44, 636},
    {-0x1.b5b519e8fcp-3, 0x1.4b722ec011f31p-44, 634},
    {-0x1.af3c94e80cp-3, 0x1.a4e633fcd9066p-52, 632},
    {-0x1.abfe5ae462p-3, 0x1.b68f5395f139dp-44, 631},
    {-0x1.a57df28244p-3, -0x1.b99c8ca1d9abbp-44, 629},
    {-0x1.a23bc1fe2cp-3, 0x1.539cd91dc9f0bp-44, 628},
    {-0x1.9bb362e7ep-3, 0x1.1f2a8a1ce0ffcp-45, 626},
    {-0x1.986d322818p-3, -0x1.93b564dd44p-48, 625},
    {-0x1.91dcc8c34p-3, -0x1.7bc6abddeff46p-44, 623},
    {-0x1.8e928de886p-3, -0x1.a8154b13d72d5p-44, 622},
    {-0x1.87fa06520cp-3, -0x1.22120401202fcp-44, 620},
    {-0x1.84abb75866p-3, 0x1.d8daadf4e2bd2p-44, 619},
    {-0x1.815c0a1436p-3, 0x1.02a52f9201ce8p-44, 618},
    {-0x1.7ab890210ep-3, 0x1.bdb9072534a58p-45, 616},
    {-0x1.7764c128f2p-3, -0x1.274903479e3d1p-47, 615},
    {-0x1.70b8f97a1ap-3, -0x1.4ea64f6a95befp-44, 613},
    {-0x1.6d60fe719ep-3, 0x1.bc6e557134767p-44, 612},
    {-0x1.66acd4272ap-3, -0x1.aa1bdbfc6c785p-44, 610},
    {-0x1.6350a28aaap-3, -0x1.d5ec0ab8163afp-45, 609},
    {-0x1.5ff3070a7ap-3, 0x1.8586f183bebf2p-44, 608},
    {-0x1.59338d9982p-3, -0x1.0ba68b7555d4ap-48, 606},
    {-0x1.55d1ad4232p-3, -0x1.add94dda647e8p-44, 605},
    {-0x1.4f099f4a24p-3, 0x1.e9bf2fafeaf27p-44, 603},
    {-0x1.4ba36f39a6p-3, 0x1.4354bb3f219e5p-44, 602},
    {-0x1.483bccce6ep-3, -0x1.eea52723f6369p-46, 601},
    {-0x1.41682bf728p-3, 0x1.10047081f849dp-45, 599},
    {-0x1.3dfc2b0eccp-3, -0x1.8a72a62b8c13fp-45, 598},
    {-0x1.371fc201e8p-3, -0x1.ee8779b2d8abcp-44, 596},
    {-0x1.33af57577p-3, -0x1.c9ecca2fe72a5p-44, 595},
    {-0x1.303d718e48p-3, 0x1.680b5ce3ecb05p-50, 594},
    {-0x1.29552f82p-3, 0x1.5b967f4471dfcp-44, 592},
    {-0x1.25ded0abc6p-3, -0x1.5a3854f176449p-44, 591},
    {-0x1.2266f190a6p-3, 0x1.4d20ab840e7f6p-45, 590},
    {-0x1.1b72ad52f6p-3, -0x1.e80a41811a396p-45, 588},
    {-0x1.17f6458fcap-3, -0x1.843fad093c8dcp-45, 587},
    {-0x1.1478584674p-3, -0x1.563451027c75p-46, 586},
    {-0x1.0d77e7cd08p-3, -0x1.cb2cd2ee2f482p-44, 584},
    {-0x1.09f561ee72p-3, 0x1.8f3057157d1a8p-45, 583},
    {-0x1.0671512ca6p-3, 0x1.a47579cdc0a3dp-45, 582},
    {-0x1.02ebb42bf4p-3, 0x1.5a8fa5ce00e5dp-46, 581},
    {-0x1.f7b79fec38p-4, 0x1.10987e897ed01p-47, 579},
    {-0x1.f0a30c0118p-4, 0x1.d599e83368e91p-44, 578},
    {-0x1.e98b54967p-4, -0x1.4677489c50e97p-44, 577},
    {-0x1.e27076e2bp-4, 0x1.a342c2af0003cp-45, 576},
    {-0x1.d4313d66ccp-4, 0x1.9454379135713p-45, 574},
    {-0x1.cd0cdbf8cp-4, -0x1.3e14db50dd743p-44, 573},
    {-0x1.c5e548f5bcp-4, -0x1.d0c57585fbe06p-46, 572},
    {-0x1.b78c82bb1p-4, 0x1.25ef7bc3987e7p-44, 570},
    {-0x1.b05b49bee4p-4, -0x1.ff22c18f84a5ep-47, 569},
    {-0x1.a926d3a4acp-4, -0x1.563650bd22a9cp-44, 568},
    {-0x1.a1ef1d806p-4, -0x1.cd4176df97bcbp-44, 567},
    {-0x1.9ab4246204p-4, 0x1.8a64826787061p-45, 566},
    {-0x1.8c345d6318p-4, -0x1.b20f5acb42a66p-44, 564},
    {-0x1.84ef898e84p-4, 0x1.7d5cd246977c9p-44, 563},
    {-0x1.7da766d7bp-4, -0x1.2cc844480c89bp-44, 562},
    {-0x1.765bf23a6cp-4, 0x1.ecbc035c4256ap-48, 561},
    {-0x1.6f0d28ae58p-4, 0x1.4b4641b664613p-44, 560},
    {-0x1.60658a9374p-4, -0x1.0c3b1dee9c4f8p-44, 558},
    {-0x1.590cafdfp-4, -0x1.c284f5722abaap-44, 557},
    {-0x1.51b073f06p-4, -0x1.83f69278e686ap-44, 556},
    {-0x1.4a50d3aa1cp-4, 0x1.f7fe1308973e2p-45, 555},
    {-0x1.42edcbea64p-4, -0x1.bc0eeea7c9acdp-46, 554},
    {-0x1.341d7961bcp-4, -0x1.1d0929983761p-44, 552},
    {-0x1.2cb0283f5cp-4, -0x1.e1ee2ca657021p-44, 551},
    {-0x1.253f62f0ap-4, -0x1.416f8fb69a701p-44, 550},
    {-0x1.1dcb263dbp-4, -0x1.9444f5e9e8981p-44, 549},
    {-0x1.16536eea38p-4, 0x1.47c5e768fa309p-46, 548},
    {-0x1.0ed839b554p-4, 0x1.901f46d48abb4p-44, 547},
    {-0x1.075983599p-4, 0x1.b8ecfe4b59987p-44, 546},
    {-0x1.f0a30c0118p-5, 0x1.d599e83368e91p-45, 544},
    {-0x1.e19070c278p-5, 0x1.fea4664629e86p-45, 543},
    {-0x1.d276b8adbp-5, -0x1.6a423c78a64bp-46, 542},
    {-0x1.c355dd092p-5, -0x1.f2ccc9abf8388p-45, 541},
    {-0x1.b42dd71198p-5, 0x1.c827ae5d6704cp-46, 540},
    {-0x1.a4fe9ffa4p-5, 0x1.6e584a0402925p-44, 539},
    {-0x1.95c830ec9p-5, 0x1.c148297c5feb8p-45, 538},
    {-0x1.868a83084p-5, 0x1.2623a134ac693p-46, 537},
    {-0x1.77458f633p-5, 0x1.181dce586af09p-44, 536},
    {-0x1.58a5bafc9p-5, 0x1.b2b739570ad39p-45, 534},
    {-0x1.494acc34d8p-5, -0x1.11c78a56fd247p-45, 533},
    {-0x1.39e87b9fe8p-5, -0x1.eafd480ad9015p-44, 532},
    {-0x1.2a7ec2215p-5, 0x1.78ce77a9163fep-45, 531},
    {-0x1.1b0d98924p-5, 0x1.3401e9ae889bbp-44, 530},
    {-0x1.0b94f7c198p-5, 0x1.e89896f022783p-45, 529},
    {-0x1.f829b0e78p-6, -0x1.980267c7e09e4p-45, 528},
    {-0x1.d91a66c54p-6, -0x1.e61f1658cfb9ap-45, 527},
    {-0x1.b9fc027bp-6, 0x1.b9a010ae6922ap-44, 526},
    {-0x1.9ace7551dp-6, 0x1.d75d97ec7c41p-45, 525},
    {-0x1.7b91b07d6p-6, 0x1.3b955b602ace4p-44, 524},
    {-0x1.5c45a51b9p-6, 0x1.63bb6216d87d8p-45, 523},
    {-0x1.3cea44347p-6, 0x1.6a2c432d6a40bp-44, 522},
    {-0x1.1d7f7eb9fp-6, 0x1.4193a83fcc7a6p-46, 521},
    {-0x1.fc0a8b0fcp-7, -0x1.f1e7cf6d3a69cp-50, 520},
    {-0x1.bcf712c74p-7, -0x1.c25e097bd9771p-46, 519},
    {-0x1.7dc475f82p-7, 0x1.eb1245b5da1f5p-44, 518},
    {-0x1.3e7295d26p-7, 0x1.609c1ff29a114p-45, 517},
    {-0x1.fe02a6b1p-8, -0x1.9e23f0dda40e4p-46, 516},
    {-0x1.7ee11ebd8p-8, -0x1.749d3c2d23a07p-47, 515},
    {-0x1.ff00aa2bp-9, -0x1.0bc04a086b56ap-45, 514},
    {0x0p+0, 0x0p+0, 512},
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
    const int big_e = p.e + (j >= kFoldFrom ? 1 : 0);

    // E ln 2 + T_j = a + a_low, a exact: both parts are multiples of 2^-42
    // below 2^10.
    const auto e_real = static_cast<double>(big_e);
    const double a = e_real * kLn2High + cell.t_high;
    const double a_low = e_real * kLn2Low + cell.t_low;

    // z = s + d exactly, split in the integers: s keeps the top 25 or 26 bits
    // of z, so that s^2 is exact, and where a != 0 nothing below 2^-42, so
    // that a + s is exact too. d is then below 2^-24 |z|, or 2^-42.
    const i64 big_z = scaled_z(p, cell.big_r);
    const auto abs_z = static_cast<u64>(big_z < 0 ? -big_z : big_z);
    const int length = 64 - std::countl_zero(abs_z | 1);
    const bool a_nonzero = big_e != 0 || j - 1 < 254;  // T_j = 0 in the first and last cells only
    const int floor = a_nonzero ? 20 : 0;
    const int cut = length - 25 > floor ? length - 25 : floor;
    const i64 big_s = big_z & -(i64{1} << cut);
    const double s = static_cast<double>(big_s) * 0x1p-62;
    const double d = static_cast<double>(big_z - big_s) * 0x1p-62;
    const double z = static_cast<double>(big_z) * 0x1p-62;  // s + d rounded, for z^2 and beyond

    // ln(1 + z) = z - z^2/2 + z^3 q(z), q the Taylor polynomial to z^6, and
    // z^2 = s^2 + d (s + z).
    const double v = a + s;  // exact
    double h, h_low;
    fast_two_sum(v, (-0.5 * s) * s, h, h_low);  // |v| >= s^2 / 2
    const double square_rest = (0.5 * d) * (s + z);

    // z^3 q(z) by Estrin's scheme, which keeps the chain of dependent
    // operations short.
    constexpr double kC3 = 1.0 / 3, kC4 = -1.0 / 4, kC5 = 1.0 / 5, kC6 = -1.0 / 6, kC7 = 1.0 / 7,
                     kC8 = -1.0 / 8, kC9 = 1.0 / 9;
    const double z2 = z * z;
    const double z3 = z2 * z;
    const double z4 = z2 * z2;
    const double cubic =
        z3 * ((kC3 + kC4 * z) + z2 * (kC5 + kC6 * z)) + (z3 * z4) * ((kC7 + kC8 * z) + z2 * kC9);
    const double t = (((h_low + d) - square_rest) + a_low) + cubic;

    // Ziv's rounding test. ln x = h + t + delta with |delta| <= 2^-67 |ln x|,
    // and |ln x| <= |h| (1 + 2^-15). err = 2^-65 |h| exceeds |delta| plus the
    // rounding of t + err and t - err (below 2^-53 (|t| + err), |t| < 2^-16
    // |h|). Rounding is monotonic: if h + (t - err) and h + (t + err) round to
    // the same double, so does every real between them, ln x included.
    constexpr double kErr = 0x1p-65;
    const double err = kErr * (h < 0 ? -h : h);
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
    const i64 big_z = scaled_z(p, kCells[j].big_r);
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
    if (t.high != 0) sum = add(sum, Wide{{t.high, t.low}, t.exponent, kCells[j].t_high < 0});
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

double ln(double x) {
    double result;
    if (special(x, result)) return result;
    const Parts p = parts(x);
    if (fast_phase(p, result)) return result;
    return accurate_phase(p);
}

}  // namespace kalmir::detail

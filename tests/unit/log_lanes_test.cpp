// SPDX-License-Identifier: MIT
// ln_each, the logarithm in lanes, against ln: the same bits for every input
// kind the lanes' pass hands back to ln (zero, negative numbers, subnormals,
// infinities, NaN, inputs next to 1) and for those it decides, at lengths
// around its vector widths and its block, out of place and in place. (Every
// unit draw and every float in (0, 1) is compared with MPFR by the
// exhaustive scan.)
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "random/internal/log.h"

using kalmir::detail::ln;
using kalmir::detail::ln_each;

namespace {

std::vector<double> inputs() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::vector<double> v = {0.0,
                             -0.0,
                             -1.0,
                             inf,
                             -inf,
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::denorm_min(),
                             0x1p-1040,
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::max(),
                             1.0,
                             1.0 - 0x1p-53,
                             1.0 + 0x1p-52,
                             1.0 - 0x1p-10,
                             1.0 + 0x1p-9,
                             0x1p-31,
                             0.5,
                             2.0};
    // Unit draws k 2^-31 and doubles of random bit patterns (positive ones
    // mostly), which include inputs whose fast rounding test fails.
    std::mt19937_64 random(20270104);
    for (int i = 0; i < 4000; ++i) v.push_back(static_cast<double>(random() % 0x7fffffffu + 1) * 0x1p-31);
    for (int i = 0; i < 4000; ++i) v.push_back(std::bit_cast<double>(random() >> (i % 8 == 0 ? 0 : 1)));
    // Unit draws whose fast phase cannot decide (about 1 in 85 000), which
    // the lanes hand back to ln, found by the fast phase itself.
    for (std::uint64_t k = std::uint64_t{1} << 30, found = 0; found < 64; ++k) {
        const double u = static_cast<double>(k) * 0x1p-31;
        double fast = 0;
        if (!kalmir::detail::ln_fast(u, fast)) {
            v.push_back(u);
            ++found;
        }
    }
    return v;
}

const std::size_t lengths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 255, 256, 257, 513};

TEST(LogLanes, GivesTheBitsOfLnAtEveryLength) {
    const std::vector<double> all = inputs();
    for (const std::size_t length : lengths) {
        for (std::size_t start = 0; start + length <= all.size(); start += length == 0 ? all.size() : 1031) {
            const std::span<const double> x(all.data() + start, length);
            std::vector<double> out(length);
            ln_each(x, out);
            std::vector<double> in_place(x.begin(), x.end());
            ln_each(in_place, in_place);
            for (std::size_t i = 0; i < length; ++i) {
                const auto expected = std::bit_cast<std::uint64_t>(ln(x[i]));
                ASSERT_EQ(std::bit_cast<std::uint64_t>(out[i]), expected) << x[i] << " at " << start + i;
                ASSERT_EQ(std::bit_cast<std::uint64_t>(in_place[i]), expected) << x[i] << " in place";
            }
        }
    }
    std::vector<double> whole(all.size());
    ln_each(all, whole);
    for (std::size_t i = 0; i < all.size(); ++i) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(whole[i]), std::bit_cast<std::uint64_t>(ln(all[i]))) << all[i];
    }
}

}  // namespace

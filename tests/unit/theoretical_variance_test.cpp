// SPDX-License-Identifier: MIT
// VERTPROB's theoretical variances, as pure functions of the parameters; the
// expected values are the reference's (tests/reference), worked out in exact
// rationals rounded as the precision model says.
#include <cstdint>

#include <gtest/gtest.h>

#include "vertprob/theoretical_moments.h"

namespace {

using namespace kalmir::vertprob;

struct ErlangCase {
    std::int16_t mean;
    std::int16_t order;
    float variance;
};

TEST(TheoreticalVariance, ErlangRoundsOnceFromExtended) {
    const ErlangCase table[] = {
        // q = p1 / k and q * q * k in extended precision, then one rounding:
        // in single precision throughout the first would be written
        // 16.333332, in double precision the next two 16756261 and
        // 1.693323e+07.
        {7, 3, 0x1.055556p+4f},
        {-17367, 18, 16756260.0f},
        {12345, 9, 16933224.0f},
        {10, 3, 0x1.0aaaaap+5f},
        {1, 32767, 0x1.0002p-15f},
        // The order the generator uses: 1 for an order of 0 or less.
        {10, 0, 100.0f},
        {10, -3, 100.0f},
        {-32768, 1, 1073741824.0f},
        {1000, 10, 100000.0f},
    };
    for (const ErlangCase& c : table) {
        EXPECT_EQ(erlang_variance(c.mean, c.order), c.variance) << c.mean << " " << c.order;
    }
}

struct UniformCase {
    std::int16_t bound1;
    std::int16_t bound2;
    double variance;
    float centre;
};

TEST(TheoreticalVariance, UniformSquaresTheWidthExactly) {
    const UniformCase table[] = {
        // The width's square, 4294836225, needs more than 32 bits.
        {-32768, 32767, 357903018.75, -0.5f},
        {0, 1, 0x1.5555555555555p-4, 0.5f},
        {1, 0, 0x1.5555555555555p-4, 0.5f},  // either order of the bounds
        {10, 2, 0x1.5555555555555p+2, 6.0f},
        {-20, 10, 75.0, -5.0f},
        {3, 3, 0.0, 3.0f},
        {0, 7, 0x1.0555555555555p+2, 3.5f},
    };
    for (const UniformCase& c : table) {
        EXPECT_EQ(uniform_variance(c.bound1, c.bound2), c.variance) << c.bound1 << " " << c.bound2;
        EXPECT_EQ(uniform_centre(c.bound1, c.bound2), c.centre) << c.bound1 << " " << c.bound2;
    }
}

TEST(TheoreticalVariance, ExponentialAndNormalAreExactSquares) {
    EXPECT_EQ(exponential_variance(-32768), 1073741824);
    EXPECT_EQ(exponential_variance(7), 49);
    EXPECT_EQ(normal_variance(32767), 1073676289);
    EXPECT_EQ(normal_variance(-7), 49);
}

}  // namespace

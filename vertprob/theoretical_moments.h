// SPDX-License-Identifier: MIT
// The theoretical moments of VERTPROB's distributions, from the parameters as
// read: the variances its header shows, each at the width it is written
// with, and the uniform distribution's centre, about which its sample's
// squares are summed (the other distributions' centre is their first
// parameter, the mean).
#pragma once

#include <cstdint>

namespace kalmir::vertprob {

// p1 squared, exact (at most 2^30).
std::int32_t exponential_variance(std::int16_t mean);
// p2 squared, exact.
std::int32_t normal_variance(std::int16_t deviation);
// (p1 / k)^2 * k for the order k the generator draws with (1 for an order of
// 0 or less): quotient and products in extended precision, rounded once to
// single.
float erlang_variance(std::int16_t mean, std::int16_t order);
// (p2 - p1)^2 / 12: the square exact, the quotient in extended precision,
// rounded once to double.
double uniform_variance(std::int16_t bound1, std::int16_t bound2);
// The uniform distribution's mean, (p1 + p2) / 2 rounded to single: the
// centre of its sums.
float uniform_centre(std::int16_t bound1, std::int16_t bound2);

}  // namespace kalmir::vertprob

// SPDX-License-Identifier: MIT
// The chi-square statistic of FITKLASS's test, a pure function of the class
// counts.
#pragma once

#include <cstdint>
#include <span>

namespace kalmir::fitklass {

// The chi-square statistic of the class counts for the expected count e:
// the sum over the classes, in order, of (count - e)^2, each step rounded to
// single precision, then divided by e and rounded to single precision. A
// count is at most 35000, so it fits 16 bits.
float chi_square_statistic(std::span<const std::uint16_t> counts, std::int32_t expected);

}  // namespace kalmir::fitklass

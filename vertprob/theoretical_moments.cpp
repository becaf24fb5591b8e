// SPDX-License-Identifier: MIT
#include "vertprob/theoretical_moments.h"

#include "random/precision.h"

namespace kalmir::vertprob {

std::int32_t exponential_variance(std::int16_t mean) {
    return std::int32_t{mean} * mean;  // at most 2^30
}

std::int32_t normal_variance(std::int16_t deviation) {
    return std::int32_t{deviation} * deviation;
}

float erlang_variance(std::int16_t mean, std::int16_t order) {
    // An order of 0 or less counts as 1, which also keeps the division below from dividing by
    // zero. Mean 10 and order 4 give q = 2.5 and 2.5 * 2.5 * 4 = 25.
    const extended k = order > 0 ? widen(order) : widen(1);
    const extended q = widen(mean) / k;
    return to_single(q * q * k);
}

double uniform_variance(std::int16_t bound1, std::int16_t bound2) {
    // Squaring makes the order of the bounds irrelevant; 65535 squared would overflow 32 signed
    // bits.
    const std::int64_t width = std::int64_t{bound2} - bound1;  // the square exact: at most 4294836225
    return to_double(widen(width * width) / widen(12));
}

float uniform_centre(std::int16_t bound1, std::int16_t bound2) {
    // The sum is formed as int, so two 16-bit bounds cannot overflow it, and widening before
    // dividing keeps the half: 3 and 4 give 3.5.
    return to_single(widen(bound1 + bound2) / widen(2));
}

}  // namespace kalmir::vertprob

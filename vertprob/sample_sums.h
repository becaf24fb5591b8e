// SPDX-License-Identifier: MIT
// VERTPROB's sums of a sample, in draw order, each step rounded to single
// precision: of the values, and of the squares of their deviations from the
// centre, the distribution's theoretical mean (theoretical_moments.h).
#pragma once

#include <cstdint>
#include <span>

#include "random/precision.h"

namespace kalmir::vertprob {

struct SampleSums {
    float sum = 0.0f;
    float square_sum = 0.0f;
};

// The draws come a block at a time: from a generator's fill, and, where the
// sample is drawn in the writing thread, between the texts.
inline constexpr std::int32_t sample_block = 256;

// Adds the values to the sums in turn.
void add_values(std::span<const float> values, extended centre, SampleSums& sums);

// Adds count draws (none for a count below 1) to the sums: the values of
// successive next() calls, a block at a time from the generator's fill,
// which adds each value as it makes it, so that the sums' chain of roundings
// runs beside the fill's work instead of after it. For the uniform,
// exponential, normal and Erlang generators.
template <class Generator>
void add_sample(Generator& generator, std::int32_t count, extended centre, SampleSums& sums);

// The sums of count draws about the centre, from nothing.
template <class Generator>
SampleSums sum_sample(Generator& generator, std::int32_t count, float centre);

}  // namespace kalmir::vertprob

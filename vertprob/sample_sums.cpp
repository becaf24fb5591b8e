// SPDX-License-Identifier: MIT
#include "vertprob/sample_sums.h"

#include <cstddef>

#include "random/distribution_generators.h"
#include "random/fills/fills.h"
#include "random/random_generator.h"

namespace kalmir::vertprob {

// Continues from the totals already in sums, so consecutive calls form one chain; an empty span
// leaves them unchanged. Rounding at each step makes the order of the values matter.
void add_values(std::span<const float> values, extended centre, SampleSums& sums) {
    // The sums held in locals.
    float sum = sums.sum;
    float square_sum = sums.square_sum;
    for (const float x : values) detail::add_to_sums(x, centre, sum, square_sum);
    sums.sum = sum;
    sums.square_sum = square_sum;
}

template <class Generator>
void add_sample(Generator& generator, std::int32_t count, extended centre, SampleSums& sums) {
    float values[sample_block];
    // A count of 600 gives runs of 256, 256 and 88. left then falls below zero, which ends the
    // loop, so it must stay signed.
    for (std::int32_t left = count; left > 0; left -= sample_block) {
        const auto run = static_cast<std::size_t>(left < sample_block ? left : sample_block);
        // The sums go in by reference and carry over from block to block, while values is
        // overwritten by each one.
        detail::fill_adding_to_sums(generator, std::span<float>(values, run), centre, sums.sum,
                                    sums.square_sum);
    }
}

template <class Generator>
SampleSums sum_sample(Generator& generator, std::int32_t count, float centre) {
    SampleSums sums;
    add_sample(generator, count, widen(centre), sums);
    return sums;
}

// The header only declares these templates, so other source files link against the instantiations
// here; a further generator type needs its own pair.
template void add_sample(UniformGenerator&, std::int32_t, extended, SampleSums&);
template void add_sample(ExponentialGenerator&, std::int32_t, extended, SampleSums&);
template void add_sample(NormalGenerator&, std::int32_t, extended, SampleSums&);
template void add_sample(ErlangGenerator&, std::int32_t, extended, SampleSums&);
template SampleSums sum_sample(UniformGenerator&, std::int32_t, float);
template SampleSums sum_sample(ExponentialGenerator&, std::int32_t, float);
template SampleSums sum_sample(NormalGenerator&, std::int32_t, float);
template SampleSums sum_sample(ErlangGenerator&, std::int32_t, float);

}  // namespace kalmir::vertprob

// SPDX-License-Identifier: MIT
// A long sample's fills spread over helper threads, for a machine with
// processors to spare beside the writing and the drawing thread.
//
// The shared source's states are cut into chunks of a fixed number of
// attempts at a variate. Any helper may fill any chunk, from its first state,
// which a jump ahead from the sample's start finds; the drawing thread adds
// the chunks' values to the sums in chunk order. So the sums are those of
// one fill after another, and the fills, the costly part, run side by side.
#pragma once

#include <cstdint>

#include "random/distribution_generators.h"
#include "random/precision.h"
#include "vertprob/sample_sums.h"

namespace kalmir::vertprob {

// How many helpers a sample drawn beside the writing thread can use: the
// processors this process may run on less the writing and the drawing
// thread's, at most three (the writer is then the longer thread); 0 with
// fewer than three.
int chunk_helpers();

// Draws count values from the shared state and adds them to sums, as
// add_sample does, the chunks filled by up to `helpers` threads. The
// generator must have the standard source; the shared state is left as it
// was (nothing draws after a sample). False, with nothing drawn, when no
// helper could be started.
// For the exponential, normal and Erlang generators (the uniform's chunk
// costs less than handing it over).
template <class Generator>
bool sum_sample_in_chunks(const Generator& generator, std::int32_t count, extended centre, SampleSums& sums,
                          int helpers);

}  // namespace kalmir::vertprob

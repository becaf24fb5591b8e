// SPDX-License-Identifier: MIT
// A consumer whose own namespace-scope object (early_draw.cpp) draws in its
// constructor: the library must have seeded the shared state from the clock
// before that, whichever way the objects and the library are linked.
//
//   kalmir_early_draw CLOCK-SECOND
//
// Run with the clock stopped at CLOCK-SECOND; ends with 0 if the early draw
// saw the clock's state and drew the variate that state gives, 1 otherwise.
#include <cstdio>
#include <cstdlib>

#include <kalmir/random/distribution_generators.h>

#include "early_draw.h"

int main(int argc, char** argv) {
    if (argc != 2) return 1;
    const auto clock_second = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    kalmir::RandomGenerator::shared_seed = clock_second;
    const double expected = kalmir::to_double(kalmir::ExponentialGenerator(10.0f).next());
    if (early_draw.state_seen != clock_second || early_draw.variate != expected) {
        static_cast<void>(std::fprintf(stderr,
                                       "early draw: saw the state %u and drew %.17g; expected %u and %.17g\n",
                                       early_draw.state_seen, early_draw.variate, clock_second, expected));
        return 1;
    }
    static_cast<void>(std::puts("early draw: seeded before the consumer's own initialiser"));
    return 0;
}

// SPDX-License-Identifier: MIT
// The shared uniform source as a standard uniform random bit generator, so
// that <random> distributions, std::shuffle and the like draw from the same
// state as the library's generators:
//
//   std::shuffle(v.begin(), v.end(), kalmir::SharedSeedEngine{});
//
// Each call is one step of RandomGenerator::shared_seed, the step unit_draw
// takes, and returns the new state, 1 to 2^31 - 2: the values of
// std::minstd_rand0 from the same state. The engine holds nothing itself, so
// any number of them, and the generators, interleave on the one state.
//
// A shared state written directly as a multiple of 2^31 - 1 (0, 2^31 - 1,
// 2^32 - 2) makes every call return 0, below min(), on which a <random>
// distribution may never return: seed the shared state with
// seed_shared_state (random_generator.h), which cannot leave it there. For a
// state of the caller's own, use LehmerEngine.
#pragma once

#include <concepts>
#include <cstdint>
#include <random>

#include "random_generator.h"

namespace kalmir {

class SharedSeedEngine {
public:
    using result_type = std::uint32_t;

    static constexpr result_type min() { return 1u; }
    static constexpr result_type max() { return lehmer_modulus - 1u; }

    // (While RandomGenerator::next(LehmerEngine&) serves a caller's next(),
    // the step is the engine's state lent to the thread, as unit_draw's.
    // While next(PhiloxEngine&) does, a call takes the lent Philox engine's
    // values instead: the top 31 bits of a raw value, where they are a state
    // of 1 to 2^31 - 2, else those of the next value (a value in 2^30 is
    // passed over), so that the values keep to min() and max() and are even
    // over them. They are not the Lehmer source's steps: no value follows
    // from the one before it.)
    result_type operator()() const noexcept {
        if (PhiloxEngine* const philox = detail::lent_philox()) {
            for (;;) {
                const auto value = static_cast<result_type>((*philox)() >> 33);
                if (value != 0u && value != lehmer_modulus) return value;
            }
        }
        std::uint32_t& state = detail::drawn_state();
        state = detail::next_lehmer_state(state);
        return state;
    }
};

static_assert(std::uniform_random_bit_generator<SharedSeedEngine>);

}  // namespace kalmir

// SPDX-License-Identifier: MIT
// A shared object of another project that links the static library: it links
// only if the library is position-independent. Draws the state after seed 1.
#include <kalmir/random/shared_seed_engine.h>

#include <cstdint>

extern "C" std::uint32_t kalmir_consumer_plugin_draw() {
    kalmir::RandomGenerator::shared_seed = 1;
    return kalmir::SharedSeedEngine{}();
}

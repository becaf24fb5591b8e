// SPDX-License-Identifier: MIT
#include "random/random_generator.h"

namespace kalmir {

// The mark of the build's extended format (precision.h), here beside
// shared_seed, which every program that draws links.
#if KALMIR_EXTENDED_IN_SOFTWARE
const int detail::abi_mismatch_unless_library_has_software_extended_format = 1;
#else
const int detail::abi_mismatch_unless_library_has_hardware_extended_format = 0;
#endif

std::uint32_t seed_for_clock(std::time_t seconds) {
    const auto state = static_cast<std::uint32_t>(seconds);
    if (state % lehmer_modulus == 0) {
        return state + 1u;  // as if the run had started one second later
    }
    return state;
}

// shared_seed and its start-up initialiser live in one object file, which
// every program that draws links (unit_draw, inline, refers to shared_seed),
// so an ordinary link of the library keeps the initialiser: no whole-archive
// link is needed.
std::uint32_t RandomGenerator::shared_seed = 0;

void seed_shared_state(std::uint64_t value) noexcept {
    RandomGenerator::shared_seed = detail::lehmer_state_for_seed(value);
}

namespace {

struct SeedFromClock {
    SeedFromClock() noexcept { RandomGenerator::shared_seed = seed_for_clock(std::time(nullptr)); }
};
// A program's own namespace-scope objects may draw in their constructors, so
// the seeding runs before every initialiser of default priority, wherever
// the linker places this object file among the program's (in a static link
// the initialisers of one priority run in link order), as the standard
// library orders its streams' set-up before its users'.
__attribute__((init_priority(101))) const SeedFromClock seed_from_clock;

}  // namespace

RandomGenerator::RandomGenerator() : modulus(lehmer_modulus), multiplier(0), scale(0) {
    // 1 / (2^31 - 1) rounded to single precision is exactly 2^-31.
    scale = to_single(widen(1) / widen(modulus));
    multiplier = lehmer_multiplier;
}

RandomGenerator::~RandomGenerator() = default;

// The default fills: one call of the virtual next() a value, so that a
// generator of the caller's own fills as it draws.
void RandomGenerator::fill(std::span<float> values) {
    for (float& value : values) value = to_single(next());
}
void RandomGenerator::fill(std::span<double> values) {
    for (double& value : values) value = to_double(next());
}
void RandomGenerator::fill(LehmerEngine& engine, std::span<float> values) {
    for (float& value : values) value = to_single(next(engine));
}
void RandomGenerator::fill(LehmerEngine& engine, std::span<double> values) {
    for (double& value : values) value = to_double(next(engine));
}
void RandomGenerator::fill(PhiloxEngine& engine, std::span<float> values) {
    for (float& value : values) value = to_single(next(engine));
}
void RandomGenerator::fill(PhiloxEngine& engine, std::span<double> values) {
    for (double& value : values) value = to_double(next(engine));
}

UniformGenerator::UniformGenerator() : lower(0.0f), upper(10000.0f) {}

UniformGenerator::UniformGenerator(float first_bound, float second_bound)
    : lower(first_bound >= second_bound ? second_bound : first_bound),
      upper(first_bound >= second_bound ? first_bound : second_bound) {}

UniformGenerator::~UniformGenerator() = default;

// UniformGenerator's draws are in uniform_generator.cpp, its fills in
// fills/fills.cpp: both draw through the unit sources, which sit above this
// file (they know the engine).

}  // namespace kalmir

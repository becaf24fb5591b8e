#include "kalmir/random/random_generator.h"

namespace kalmir {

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

namespace {

struct SeedFromClock {
    SeedFromClock() noexcept { RandomGenerator::shared_seed = seed_for_clock(std::time(nullptr)); }
};
const SeedFromClock seed_from_clock;

}  // namespace

RandomGenerator::RandomGenerator() : modulus(lehmer_modulus), multiplier(0), scale(0) {
    // 1 / (2^31 - 1) rounded to single precision is exactly 2^-31.
    scale = to_single(widen(1) / widen(modulus));
    multiplier = lehmer_multiplier;
}

RandomGenerator::~RandomGenerator() = default;

UniformGenerator::UniformGenerator() : lower(0.0f), upper(10000.0f) {}

UniformGenerator::UniformGenerator(float first_bound, float second_bound)
    : lower(first_bound >= second_bound ? second_bound : first_bound),
      upper(first_bound >= second_bound ? first_bound : second_bound) {}

UniformGenerator::~UniformGenerator() = default;

extended UniformGenerator::next() {
    const extended u = unit_draw();
    return u * (widen(upper) - widen(lower)) + widen(lower);
}

}  // namespace kalmir

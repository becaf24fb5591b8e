// SPDX-License-Identifier: MIT
#include "random/random_generator.h"

#include "random/internal/derived_next.h"
#include "random/internal/fills.h"
#include "random/internal/unit_sources.h"
#include "random/lehmer_engine.h"

namespace kalmir {

namespace {

// m^k mod (2^31 - 1) for the multiplier 7^5.
constexpr std::uint32_t power_of_multiplier(int k) {
    std::uint64_t power = 1;
    for (int i = 0; i < k; ++i) power = power * lehmer_multiplier % lehmer_modulus;
    return static_cast<std::uint32_t>(power);
}

constexpr int lehmer_chains = 4;
constexpr std::uint32_t chain_multipliers[lehmer_chains] = {power_of_multiplier(1), power_of_multiplier(2),
                                                            power_of_multiplier(3), power_of_multiplier(4)};

// factor * state mod (2^31 - 1) for factor, state < 2^31 - 1: the product is
// below 2^62, so with p = h * 2^31 + l both h and l are below 2^31 and
// h + l < 2 (2^31 - 1) + 1; the sum is never 2^31 - 1 itself (the modulus is a
// prime dividing neither factor), so one subtraction at most reduces it. It
// is taken for about one product in sixteen, so it is masked in, not
// branched to.
std::uint32_t lehmer_step(std::uint32_t factor, std::uint32_t state) {
    const std::uint64_t product = std::uint64_t{factor} * state;
    const std::uint64_t folded = (product >> 31) + (product & lehmer_modulus);
    const std::uint64_t over = std::uint64_t{0} - static_cast<std::uint64_t>(folded >= lehmer_modulus);
    return static_cast<std::uint32_t>(folded - (over & lehmer_modulus));
}

}  // namespace

namespace detail {

void lehmer_states(std::uint32_t from, std::span<std::uint32_t> states) {
    // A non-zero state modulo 2^31 - 1 (seed_for_clock skips the multiples).
    const std::uint32_t start = from % lehmer_modulus;
    const std::size_t count = states.size();
    std::uint32_t chain[lehmer_chains];
    for (std::size_t c = 0; c < lehmer_chains; ++c) chain[c] = lehmer_step(chain_multipliers[c], start);
    constexpr std::uint32_t step = chain_multipliers[lehmer_chains - 1];
    std::size_t i = 0;
    for (; i + lehmer_chains <= count; i += lehmer_chains) {
        for (std::size_t c = 0; c < lehmer_chains; ++c) {
            states[i + c] = chain[c];
            chain[c] = lehmer_step(step, chain[c]);
        }
    }
    for (std::size_t c = 0; i < count; ++i, ++c) states[i] = chain[c];
}

}  // namespace detail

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

namespace {

template <class Units>
extended uniform_variate(const UniformGenerator& generator, Units&& units) {
    const extended u = units();
    return u * (widen(generator.upper) - widen(generator.lower)) + widen(generator.lower);
}

}  // namespace

extended UniformGenerator::next() {
    if (PhiloxEngine* const lent = detail::lent_philox())
        return uniform_variate(*this, detail::PhiloxUnits(*lent));
    return uniform_variate(*this, detail::SharedUnits(*this));
}

extended UniformGenerator::next(LehmerEngine& engine) {
    if (detail::serves_derived_next(*this, [] { return UniformGenerator(); }))
        return RandomGenerator::next(engine);
    return uniform_variate(*this, detail::EngineUnits(engine));
}

extended UniformGenerator::next(PhiloxEngine& engine) {
    if (detail::serves_derived_next(
            *this, [] { return UniformGenerator(); }, detail::philox_next_entry))
        return RandomGenerator::next(engine);
    return uniform_variate(*this, detail::PhiloxUnits(engine));
}

namespace detail {

namespace {

// As uniform_variate, in extended precision, rounded to the span's type.
// `each` is given each value as it is stored.
template <class Value, class Each>
void uniform_fill(const UniformGenerator& generator, std::uint32_t& state, std::span<Value> values,
                  Each each) {
    const extended range = widen(generator.upper) - widen(generator.lower);
    const extended low = widen(generator.lower);
    // state * 2^-31 * range is state * (range * 2^-31), both products exact
    // but the one rounding: 2^-31 only moves the exponent, which the extended
    // format's range holds for any float range. One multiplication a value.
    const extended scaled_range = range * widen(0x1p-31f);
    StateBlocks states(state);
    for (std::size_t at = 0; at < values.size();) {
        const std::span<const std::uint32_t> ahead = states.ahead();
        const std::size_t run = values.size() - at < ahead.size() ? values.size() - at : ahead.size();
        for (std::size_t i = 0; i < run; ++i) {
            values[at + i] = rounded<Value>(widen(ahead[i]) * scaled_range + low);
            each(values[at + i]);
        }
        states.take(run);
        at += run;
    }
}

template <class Value>
void uniform_fill(const UniformGenerator& generator, std::uint32_t& state, std::span<Value> values) {
    uniform_fill(generator, state, values, [](Value /*value*/) {});
}

}  // namespace

void fill_adding(UniformGenerator& generator, std::span<float> values, extended centre, float& sum,
                 float& square_sum) {
    fill_adding_with(generator, values, centre, sum, square_sum,
                     [&](std::uint32_t& state, auto each) { uniform_fill(generator, state, values, each); });
}

void blocked_fill(const UniformGenerator& generator, std::uint32_t& state, std::span<float> values) {
    uniform_fill(generator, state, values);
}
void blocked_fill(const UniformGenerator& generator, std::uint32_t& state, std::span<double> values) {
    uniform_fill(generator, state, values);
}

std::size_t fill_attempts(const UniformGenerator& generator, std::uint32_t from, std::span<float> values) {
    std::uint32_t state = from;
    blocked_fill(generator, state, values);
    return values.size();
}

template void fill(UniformGenerator& generator, std::span<float> values);
template void fill(UniformGenerator& generator, LehmerEngine& engine, std::span<float> values);
template void fill(UniformGenerator& generator, std::span<double> values);
template void fill(UniformGenerator& generator, LehmerEngine& engine, std::span<double> values);

}  // namespace detail

void UniformGenerator::fill(std::span<float> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(values);
    detail::fill(*this, values);
}
void UniformGenerator::fill(LehmerEngine& engine, std::span<float> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(engine, values);
    detail::fill(*this, engine, values);
}
void UniformGenerator::fill(std::span<double> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(values);
    detail::fill(*this, values);
}
void UniformGenerator::fill(LehmerEngine& engine, std::span<double> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(engine, values);
    detail::fill(*this, engine, values);
}
void UniformGenerator::fill(PhiloxEngine& engine, std::span<float> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(engine, values);
    detail::fill_philox(*this, engine, values);
}
void UniformGenerator::fill(PhiloxEngine& engine, std::span<double> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(engine, values);
    detail::fill_philox(*this, engine, values);
}

}  // namespace kalmir

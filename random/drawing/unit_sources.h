// SPDX-License-Identifier: MIT
// The sources a generator's variate arithmetic (variates.h) draws its unit
// draws from, one unit draw a call, so that the arithmetic is written once,
// as a template over the source: the shared state through the generator's own
// unit_draw(), or a caller's engine. The fills draw a block at a time from
// sources of their own (fills/fills.h).
#pragma once

#include <cstdint>

#include "random/lehmer_engine.h"
#include "random/philox_engine.h"
#include "random/precision.h"
#include "random/random_generator.h"

namespace kalmir::detail {

// The scale of the standard source's unit draw, state * 2^-31: what the
// constructor's 1 / (2^31 - 1) comes to once rounded to single precision.
inline constexpr float lehmer_scale = 0x1p-31f;

// unit_draw() of the generator: one step of shared_seed (or of the state
// lent to this thread, looked up once for the variate) with the generator's
// modulus, multiplier and scale.
class SharedUnits {
public:
    explicit SharedUnits(RandomGenerator& generator) : generator_(generator), state_(drawn_state()) {}
    SharedUnits(RandomGenerator& generator, std::uint32_t& state) : generator_(generator), state_(state) {}
    extended operator()() { return unit_draw_of(generator_, state_); }

private:
    RandomGenerator& generator_;
    std::uint32_t& state_;
};

// One step of the engine, as the standard source's unit draw: state * 2^-31,
// which is what unit_draw() gives from the same state.
class EngineUnits {
public:
    explicit EngineUnits(LehmerEngine& engine) : engine_(engine) {}
    extended operator()() { return widen(engine_()) * widen(lehmer_scale); }

private:
    LehmerEngine& engine_;
};

// One raw value of a Philox engine as its unit draw, the rule of
// unit_draw_of_raw: the same arithmetic as the Lehmer source's, only the
// unit draw differs.
class PhiloxUnits {
public:
    explicit PhiloxUnits(PhiloxEngine& engine) : engine_(engine) {}
    extended operator()() { return unit_draw_of_raw(engine_()); }

private:
    PhiloxEngine& engine_;
};

// The variate `variate` computes from the units of the source this thread's
// draws take, looked up once: the shared state, or the Lehmer state or the
// Philox engine lent to the thread while a caller's next() draws from an
// engine. One look-up for all three, so that the Lehmer draws cost what they
// did before there were two kinds of loan.
// The variate from a lent Philox engine, apart, so that the Lehmer pass
// keeps its registers.
template <class Variate>
[[gnu::noinline, gnu::cold]] extended lent_philox_variate(PhiloxEngine& engine, Variate& variate) {
    return variate(PhiloxUnits(engine));
}

template <class Variate>
extended drawn_variate(RandomGenerator& generator, Variate variate) {
    LentSource* const lent = lent_source;
    if (__builtin_expect(lent != nullptr && lent->philox != nullptr, 0))
        return lent_philox_variate(*lent->philox, variate);
    // The shared state and a lent Lehmer state share one pass.
    return variate(SharedUnits(generator, lent != nullptr ? lent->state : RandomGenerator::shared_seed));
}

}  // namespace kalmir::detail

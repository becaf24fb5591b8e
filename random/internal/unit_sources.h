// SPDX-License-Identifier: MIT
// The sources a generator's variate arithmetic draws its unit draws from, so
// that the arithmetic is written once, as a template over the source: the
// shared state through the generator's own unit_draw(), or a caller's engine;
// each call of a source is one unit draw. Beside them, the states of a fill
// computed a block ahead, and the one fill template of every generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <typeinfo>

#include "random/distribution_generators.h"
#include "random/internal/fills.h"
#include "random/lehmer_engine.h"
#include "random/philox_engine.h"
#include "random/precision.h"
#include "random/random_generator.h"

namespace kalmir::detail {

// unit_draw() of the generator: one step of shared_seed (or of the state
// lent to this thread, looked up once for the variate) with the generator's
// modulus, multiplier and scale.
class SharedUnits {
public:
    explicit SharedUnits(RandomGenerator& generator) : generator_(generator), state_(drawn_state()) {}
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
    extended operator()() { return widen(engine_()) * widen(0x1p-31f); }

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

// The states of a fill, a block at a time, from `state` on (lehmer_states).
// Only the states the fill takes count: at the end `state` is the last of
// them, as if each had been one unit draw.
class StateBlocks {
public:
    static constexpr std::size_t size = 256;

    explicit StateBlocks(std::uint32_t& state) : state_(state), last_(state) { refill(); }
    ~StateBlocks() { state_ = last_; }
    StateBlocks(const StateBlocks&) = delete;
    StateBlocks& operator=(const StateBlocks&) = delete;

    // The states computed and not yet taken: at least one.
    std::span<const std::uint32_t> ahead() {
        if (at_ == size) refill();
        return std::span<const std::uint32_t>(states_ + at_, size - at_);
    }
    // Takes the first count states of ahead(), 1 <= count <= its size.
    void take(std::size_t count) {
        at_ += count;
        last_ = states_[at_ - 1];
    }
    // Takes one state and gives it.
    std::uint32_t next() {
        if (at_ == size) refill();
        last_ = states_[at_++];
        return last_;
    }

private:
    void refill() {
        lehmer_states(last_, states_);
        at_ = 0;
    }

    std::uint32_t& state_;
    std::uint32_t last_;
    std::uint32_t states_[size];
    std::size_t at_ = 0;
};

// A variate stored in a span of the type: rounded once from extended.
template <class Value>
Value rounded(extended value);
template <>
inline float rounded<float>(extended value) {
    return to_single(value);
}
template <>
inline double rounded<double>(extended value) {
    return to_double(value);
}

// Whether the generator is of the class itself rather than of a class derived
// from it, whose next() may draw otherwise: only then do the public fills take
// the class's blocked arithmetic.
template <class Generator>
bool is_exactly(const Generator& generator) {
    return typeid(generator) == typeid(Generator);
}

// Each generator's blocked arithmetic, beside its next(): the values of
// successive next() calls of the standard source on the unit draws of the
// states that follow `state`, which is left at the last state drawn, rounded
// once to the span's type.
void blocked_fill(const UniformGenerator& generator, std::uint32_t& state, std::span<float> values);
void blocked_fill(const ExponentialGenerator& generator, std::uint32_t& state, std::span<float> values);
void blocked_fill(const NormalGenerator& generator, std::uint32_t& state, std::span<float> values);
void blocked_fill(const ErlangGenerator& generator, std::uint32_t& state, std::span<float> values);
void blocked_fill(const UniformGenerator& generator, std::uint32_t& state, std::span<double> values);
void blocked_fill(const ExponentialGenerator& generator, std::uint32_t& state, std::span<double> values);
void blocked_fill(const NormalGenerator& generator, std::uint32_t& state, std::span<double> values);
void blocked_fill(const ErlangGenerator& generator, std::uint32_t& state, std::span<double> values);

// The fill of the shared state (fills.h), or of the state lent to this
// thread while a caller's next() draws from an engine. A generator whose
// modulus, multiplier or scale was changed is served by one next() a draw, as
// the fill promises; the standard source by the blocked path.
template <class Generator, class Value>
void fill_shared(Generator& generator, std::span<Value> values);

// The fill of a Philox engine: the values of successive next(engine) calls,
// rounded once.
template <class Generator, class Value>
void fill_philox(Generator& generator, PhiloxEngine& engine, std::span<Value> values) {
    for (Value& value : values) value = rounded<Value>(generator.Generator::next(engine));
}

// (While a caller's next() draws from a Philox engine, a fill of the shared
// state takes the Philox engine's values instead.)
template <class Generator, class Value>
void fill_shared(Generator& generator, std::span<Value> values) {
    if (PhiloxEngine* const lent = lent_philox()) {
        fill_philox(generator, *lent, values);
        return;
    }
    if (!is_standard_source(generator)) {
        for (Value& value : values) value = rounded<Value>(generator.Generator::next());
        return;
    }
    blocked_fill(generator, drawn_state(), values);
}

// The fill of an engine (fills.h): the arithmetic runs on a copy of the
// engine's state, which then becomes the engine's (a state of 1 to 2^31 - 2,
// which seeding keeps as it is).
template <class Generator, class Value>
void fill_engine(Generator& generator, LehmerEngine& engine, std::span<Value> values) {
    std::uint32_t state = engine.state();
    blocked_fill(generator, state, values);
    engine.seed(state);
}

// fill_adding: the generator's blocked fill, given each value for the sums.
template <class Generator, class BlockedFill>
void fill_adding_with(Generator& generator, std::span<float> values, extended centre, float& sum,
                      float& square_sum, BlockedFill blocked) {
    // The sums in locals, so that the loop keeps them in registers.
    float s = sum;
    float squares = square_sum;
    if (is_standard_source(generator) && lent_philox() == nullptr) {
        blocked(drawn_state(), [&](float value) { add_to_sums(value, centre, s, squares); });
    } else {
        fill_shared(generator, values);
        for (const float value : values) add_to_sums(value, centre, s, squares);
    }
    sum = s;
    square_sum = squares;
}

template <class Generator>
void fill(Generator& generator, std::span<float> values) {
    fill_shared(generator, values);
}
template <class Generator>
void fill(Generator& generator, std::span<double> values) {
    fill_shared(generator, values);
}
template <class Generator>
void fill(Generator& generator, LehmerEngine& engine, std::span<float> values) {
    fill_engine(generator, engine, values);
}
template <class Generator>
void fill(Generator& generator, LehmerEngine& engine, std::span<double> values) {
    fill_engine(generator, engine, values);
}

}  // namespace kalmir::detail

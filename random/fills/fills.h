// SPDX-License-Identifier: MIT
// The fill family: the values of successive next() calls a block at a time,
// each rounded once to the span's type. The generators' public fill members
// are built on these; VERTPROB, the tests and the benchmarks call
// them directly. Not part of the installed interface, and not exported from
// a shared library (what calls them links the static one).
//
// Each generator's fill is one pass (fills.cpp), written once as a template
// over a fill source: a unit source that computes its draws a block ahead of
// the state it steps, as LehmerFills below does for the standard source. A
// further source is one such type, its FillSourceOf, and the instantiations
// at the end of fills.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "random/distribution_generators.h"
#include "random/drawing/unit_sources.h"
#include "random/lehmer_engine.h"
#include "random/philox_engine.h"
#include "random/precision.h"
#include "random/random_generator.h"

namespace kalmir::detail {

// The states that follow `from` in the standard source, states[i] being the
// one that i + 1 calls of unit_draw reach; shared_seed is left alone. The
// first is `from` reduced modulo 2^31 - 1 (a clock second may leave it above),
// then the states come from four interleaved chains, each a step of
// 7^20 mod (2^31 - 1) from the state four places back, so that four
// multiplications run side by side.
void lehmer_states(std::uint32_t from, std::span<std::uint32_t> states);

// The standard source as the fills draw from it.
struct LehmerFills {
    using Engine = LehmerEngine;
    // What a fill steps: shared_seed (or the state lent to the thread), or a
    // copy of an engine's state.
    using State = std::uint32_t;
    // One unit draw as the integer that the scale makes it: the state itself.
    using Draw = std::uint32_t;
    // The draws computed ahead at a time: an even number, as the normal
    // generator's fill takes them in pairs.
    static constexpr std::size_t block = 256;

    // The draws that follow `from`, without changing it.
    static void draws_after(State from, std::span<Draw> draws) { lehmer_states(from, draws); }
    // The state once the draws `taken`, the first of those that follow
    // `from`, are taken: the last of them.
    static State state_after(State from, std::span<const Draw> taken) {
        return taken.empty() ? from : taken.back();
    }
    // The unit draw is numerator(draw) * scale(), exactly.
    static extended numerator(Draw draw) { return widen(draw); }
    static extended scale() { return widen(lehmer_scale); }
    // The unit draw in double precision: exact, as the state has at most 31
    // bits and 2^-31 is a power of two. It equals to_double(unit_draw()) for
    // that state.
    static double unit(Draw draw) { return static_cast<double>(draw) * static_cast<double>(lehmer_scale); }
    // The polar method's coordinate 2u - 1, rounded to single precision, and
    // its s = x * x + y * y, rounded to single precision, as normal_variate
    // forms them (fills.cpp).
    static float polar_coordinate(Draw draw);
    static float polar_square_sum(float x, float y);

    static State state_of(const LehmerEngine& engine) { return engine.state(); }
    static void set_state(LehmerEngine& engine, State state) { engine.seed(state); }
};

// The Philox source as the fills draw from it: a draw is the unit draw's
// numerator, the raw value's top 63 bits with the lowest set (odd, below
// 2^63, so a signed 64-bit integer holds it), and the unit draw is that
// numerator times 2^-63, exactly.
struct PhiloxFills {
    using Engine = PhiloxEngine;
    // What a fill steps: a copy of the engine.
    using State = PhiloxEngine;
    using Draw = std::int64_t;
    static constexpr std::size_t block = 256;

    // The numerators of the raw values that follow `from`, without changing
    // it: the rest of its block, then whole blocks of the counters after.
    static void draws_after(const State& from, std::span<Draw> draws);
    // `from` advanced by the draws taken: a discard, O(1).
    static State state_after(const State& from, std::span<const Draw> taken) {
        State state = from;
        state.discard(taken.size());
        return state;
    }
    // The unit draw is numerator(draw) * scale(), exactly.
    static extended numerator(Draw draw) { return widen(draw); }
    static extended scale() { return widen(0x1p-63); }
    // The unit draw in double precision, as to_double(unit_draw_of_raw(raw))
    // rounds it: the conversion of the numerator (63 bits) rounds once, to
    // nearest, and the power of two is exact.
    static double unit(Draw draw) { return static_cast<double>(draw) * 0x1p-63; }
    // The polar method's coordinate and s, as normal_variate forms them
    // (fills.cpp).
    static float polar_coordinate(Draw draw);
    static float polar_square_sum(float x, float y);

    static State state_of(const PhiloxEngine& engine) { return engine; }
    static void set_state(PhiloxEngine& engine, const State& state) { engine = state; }
};

// The fill source an engine's fills draw from.
template <class Engine>
struct FillSourceOf;
template <>
struct FillSourceOf<LehmerEngine> {
    using type = LehmerFills;
};
template <>
struct FillSourceOf<PhiloxEngine> {
    using type = PhiloxFills;
};

// Whether the generator's source is the one the constructor sets up: modulus
// 2^31 - 1, multiplier 7^5 and scale 2^-31. Only then do the fills of the
// shared state take their blocked passes; otherwise they call next() one
// draw at a time.
inline bool is_standard_source(const RandomGenerator& generator) {
    return generator.modulus == lehmer_modulus && generator.multiplier == lehmer_multiplier &&
           generator.scale == lehmer_scale;
}

// values[i] = to_single(generator.next()) (to_double for the double span)
// for successive calls, and shared_seed advanced as those calls would. For
// the uniform, exponential, normal and Erlang generators.
template <class Generator>
void fill_from_shared_state(Generator& generator, std::span<float> values);
template <class Generator>
void fill_from_shared_state(Generator& generator, std::span<double> values);

// values[i] = to_single(generator.next(engine)) (to_double) for successive
// calls, and the engine advanced as those calls would.
template <class Generator, class Engine>
void fill_from_engine(Generator& generator, Engine& engine, std::span<float> values);
template <class Generator, class Engine>
void fill_from_engine(Generator& generator, Engine& engine, std::span<double> values);

// The draws of an attempt at a variate: one, the Erlang generator's `order`
// and the normal's pair.
inline std::uint64_t draws_per_attempt(const RandomGenerator& /*generator*/) {
    return 1;
}
inline std::uint64_t draws_per_attempt(const NormalGenerator& /*generator*/) {
    return 2;
}
inline std::uint64_t draws_per_attempt(const ErlangGenerator& generator) {
    return static_cast<std::uint64_t>(generator.order);
}

// The values of values.size() attempts at a variate from the states that
// follow `from` (reduced modulo 2^31 - 1 first), shared_seed left alone: the
// values of to_single(next()) in turn, the normal's rejected pairs giving
// none, from values[0] on; returns how many. For a generator of the standard
// source. A sample cut into runs of attempts gives, run after run, the values
// of one fill. For the exponential, normal and Erlang generators.
template <class Generator>
std::size_t fill_attempts_from(const Generator& generator, std::uint32_t from, std::span<float> values);

// One value added to VERTPROB's single-precision sums about a centre: the
// value to `sum`, its deviation's square to `square_sum`, each in extended
// precision and rounded to single.
inline void add_to_sums(float value, extended centre, float& sum, float& square_sum) {
    const extended deviation = widen(value) - centre;
    square_sum = add_to_single(square_sum, deviation * deviation);
    sum = add_to_single(sum, widen(value));
}

// fill_from_shared_state(generator, values), each value also added to the
// sums (add_to_sums) as it is made. The square sum's chain of an addition and
// a rounding waits on itself, not on the fill, so it runs beneath the fill's
// last pass instead of after the whole fill. For the uniform, exponential,
// normal and Erlang generators.
template <class Generator>
void fill_adding_to_sums(Generator& generator, std::span<float> values, extended centre, float& sum,
                         float& square_sum);

}  // namespace kalmir::detail

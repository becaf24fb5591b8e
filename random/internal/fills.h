// SPDX-License-Identifier: MIT
// The programs' blocked draws: the states of the standard source computed
// ahead, and each generator's fill, which gives the values of successive
// next() calls a block at a time. Not part of the interface: the generators'
// public fill members are built on them, and VERTPROB and FITKLASS draw
// through them directly; not exported from a shared library (the programs
// link the static one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "random/distribution_generators.h"
#include "random/lehmer_engine.h"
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

// A state of the standard source as the unit draw it gives, state * 2^-31, in
// double precision: exact, as the state has at most 31 bits and 2^-31 is a
// power of two. It equals to_double(unit_draw()) for that state.
inline double unit_value(std::uint32_t state) {
    return static_cast<double>(state) * 0x1p-31;
}

// Whether the generator's source is the one the constructor sets up: modulus
// 2^31 - 1, multiplier 7^5 and scale 2^-31. Only then do the fills take their
// blocked paths; otherwise they call next() one draw at a time.
inline bool is_standard_source(const RandomGenerator& generator) {
    return generator.modulus == lehmer_modulus && generator.multiplier == lehmer_multiplier &&
           generator.scale == 0x1p-31f;
}

// The values of values.size() attempts at a variate, whose unit draws are
// the states that follow `from` in the standard source (`from` reduced modulo
// 2^31 - 1 first): an attempt takes one state, the Erlang generator's `order`
// states and the normal's a pair (attempt_states). They are the values of
// to_single(next()) in turn, the normal's rejected pairs giving none, from
// values[0] on; returns how many. For a generator of the standard source;
// shared_seed is left alone. A sample cut into runs of attempts gives, run
// after run, the values of one fill.
std::size_t fill_attempts(const UniformGenerator& generator, std::uint32_t from, std::span<float> values);
std::size_t fill_attempts(const ExponentialGenerator& generator, std::uint32_t from, std::span<float> values);
std::size_t fill_attempts(const NormalGenerator& generator, std::uint32_t from, std::span<float> values);
std::size_t fill_attempts(const ErlangGenerator& generator, std::uint32_t from, std::span<float> values);

// The states of an attempt of fill_attempts.
inline std::uint64_t attempt_states(const RandomGenerator& /*generator*/) {
    return 1;
}
inline std::uint64_t attempt_states(const NormalGenerator& /*generator*/) {
    return 2;
}
inline std::uint64_t attempt_states(const ErlangGenerator& generator) {
    return static_cast<std::uint64_t>(generator.order);
}

// values[i] = to_single(generator.next()) for successive calls, and
// shared_seed advanced as those calls would. For the uniform, exponential,
// normal and Erlang generators.
template <class Generator>
void fill(Generator& generator, std::span<float> values);

// values[i] = to_single(generator.next(engine)) for successive calls, and the
// engine advanced as those calls would.
template <class Generator>
void fill(Generator& generator, LehmerEngine& engine, std::span<float> values);

// The same rounded to double precision (to_double): the public fills'.
template <class Generator>
void fill(Generator& generator, std::span<double> values);
template <class Generator>
void fill(Generator& generator, LehmerEngine& engine, std::span<double> values);

// One value added to VERTPROB's single-precision sums about a centre: the
// value to `sum`, its deviation's square to `square_sum`, each in extended
// precision and rounded to single.
inline void add_to_sums(float value, extended centre, float& sum, float& square_sum) {
    const extended deviation = widen(value) - centre;
    square_sum = add_to_single(square_sum, deviation * deviation);
    sum = add_to_single(sum, widen(value));
}

// fill(generator, values), each value also added to the sums (add_to_sums)
// as it is made. The square sum's chain of an addition and a rounding waits
// on itself, not on the fill, so it runs beneath the fill's last pass instead
// of after the whole fill.
void fill_adding(UniformGenerator& generator, std::span<float> values, extended centre, float& sum,
                 float& square_sum);
void fill_adding(ExponentialGenerator& generator, std::span<float> values, extended centre, float& sum,
                 float& square_sum);
void fill_adding(NormalGenerator& generator, std::span<float> values, extended centre, float& sum,
                 float& square_sum);
void fill_adding(ErlangGenerator& generator, std::span<float> values, extended centre, float& sum,
                 float& square_sum);

}  // namespace kalmir::detail

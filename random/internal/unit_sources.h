// SPDX-License-Identifier: MIT
// The two sources a generator's variate arithmetic draws its unit draws from,
// so that the arithmetic is written once, as a template over the source: the
// shared state through the generator's own unit_draw(), or a caller's engine.
// Each call of a source is one unit draw.
#pragma once

#include <cstdint>
#include <span>

#include "random/internal/fills.h"
#include "random/lehmer_engine.h"
#include "random/precision.h"
#include "random/random_generator.h"

namespace kalmir::detail {

// unit_draw() of the generator: one step of shared_seed with the generator's
// modulus, multiplier and scale.
class SharedUnits {
public:
    explicit SharedUnits(RandomGenerator& generator) : generator_(generator) {}
    extended operator()() { return generator_.unit_draw(); }

private:
    RandomGenerator& generator_;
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

// A blocked fill from an engine: the fill's arithmetic runs on a copy of the
// engine's state, which then becomes the engine's (a state of 1 to 2^31 - 2,
// which seeding keeps as it is).
template <class Fill>
void fill_from_engine(LehmerEngine& engine, Fill&& fill) {
    std::uint32_t state = engine.state();
    fill(state);
    engine.seed(state);
}

// The fills' one path for a generator whose modulus, multiplier or scale was
// changed: one next() a draw, as the fill promises. Returns false, having
// done nothing, for the standard source, which the blocked paths serve.
template <class Generator>
bool filled_by_next_where_changed(Generator& generator, std::span<float> values) {
    if (is_standard_source(generator)) return false;
    for (float& value : values) value = to_single(generator.Generator::next());
    return true;
}

}  // namespace kalmir::detail

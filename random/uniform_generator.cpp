// SPDX-License-Identifier: MIT
// UniformGenerator's single draws (random_generator.h), beside the other
// generators' in distribution_generators.cpp; its fills are in
// fills/fills.cpp.
#include "random/drawing/derived_next.h"
#include "random/drawing/unit_sources.h"
#include "random/drawing/variates.h"
#include "random/lehmer_engine.h"
#include "random/random_generator.h"

namespace kalmir {

extended UniformGenerator::next() {
    return detail::drawn_variate(*this,
                                 [this](auto&& units) { return detail::uniform_variate(*this, units); });
}

extended UniformGenerator::next(LehmerEngine& engine) {
    if (detail::serves_derived_next(*this, [] { return UniformGenerator(); }))
        return RandomGenerator::next(engine);
    return detail::uniform_variate(*this, detail::EngineUnits(engine));
}

extended UniformGenerator::next(PhiloxEngine& engine) {
    if (detail::serves_derived_next(
            *this, [] { return UniformGenerator(); }, detail::philox_next_entry))
        return RandomGenerator::next(engine);
    return detail::uniform_variate(*this, detail::PhiloxUnits(engine));
}

}  // namespace kalmir

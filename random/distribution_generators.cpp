// SPDX-License-Identifier: MIT
// The generators' single draws; their fills are in fills/fills.cpp, their
// arithmetic, shared by both, in drawing/variates.h.
#include "random/distribution_generators.h"

#include "random/drawing/derived_next.h"
#include "random/drawing/unit_sources.h"
#include "random/drawing/variates.h"
#include "random/lehmer_engine.h"

namespace kalmir {

// Draws one exponential, normal, Erlang or constant value per call, in extended precision. The
// random kinds' next() lets drawn_variate pick this thread's source, shared or lent, while their
// next(engine) wraps the caller's engine in a unit source and runs the same variate template. Each
// next(engine) first asks serves_derived_next whether a derived class replaced next() alone, and
// if so hands the call to RandomGenerator's default.
ExponentialGenerator::ExponentialGenerator(float mean_value) : mean(mean_value) {}

ExponentialGenerator::~ExponentialGenerator() = default;

extended ExponentialGenerator::next() {
    return detail::drawn_variate(*this,
                                 [this](auto&& units) { return detail::exponential_variate(*this, units); });
}

extended ExponentialGenerator::next(LehmerEngine& engine) {
    // The lambda runs only for an object of a derived class, and its mean of 1 has no effect: only
    // the virtual table of the object it makes is read.
    if (detail::serves_derived_next(*this, [] { return ExponentialGenerator(1.0f); }))
        return RandomGenerator::next(engine);
    return detail::exponential_variate(*this, detail::EngineUnits(engine));
}

extended ExponentialGenerator::next(PhiloxEngine& engine) {
    // The slot is named because the default is the Lehmer draw's: a class overriding next() and
    // that draw, but not this one, would otherwise get the plain exponential.
    if (detail::serves_derived_next(
            *this, [] { return ExponentialGenerator(1.0f); }, detail::philox_next_entry))
        return RandomGenerator::next(engine);
    return detail::exponential_variate(*this, detail::PhiloxUnits(engine));
}

NormalGenerator::NormalGenerator(float mean_value, float std_dev_value)
    : mean(mean_value), std_dev(std_dev_value) {}

NormalGenerator::~NormalGenerator() = default;

extended NormalGenerator::next() {
    // Units 0.75 and 0.5 give x = 0.5, y = 0, s = 0.25, hence about 1.665 * std_dev + mean; 0.95
    // twice gives s = 1.62 and a new pair.
    return detail::drawn_variate(*this,
                                 [this](auto&& units) { return detail::normal_variate(*this, units); });
}

extended NormalGenerator::next(LehmerEngine& engine) {
    if (detail::serves_derived_next(*this, [] { return NormalGenerator(0.0f, 1.0f); }))
        return RandomGenerator::next(engine);
    return detail::normal_variate(*this, detail::EngineUnits(engine));
}

extended NormalGenerator::next(PhiloxEngine& engine) {
    if (detail::serves_derived_next(
            *this, [] { return NormalGenerator(0.0f, 1.0f); }, detail::philox_next_entry))
        return RandomGenerator::next(engine);
    return detail::normal_variate(*this, detail::PhiloxUnits(engine));
}

// Orders 0 and -3 both become 1, which keeps erlang_variate from dividing the mean by zero or
// summing no stages.
ErlangGenerator::ErlangGenerator(float mean_value, std::int16_t order_value)
    : ExponentialGenerator(mean_value), order(order_value > 0 ? order_value : std::int16_t{1}) {}

ErlangGenerator::~ErlangGenerator() = default;

extended ErlangGenerator::next() {
    // With mean 6 and order 3 each stage has mean 2; three units of 0.5 sum to about 4.159.
    return detail::drawn_variate(*this,
                                 [this](auto&& units) { return detail::erlang_variate(*this, units); });
}

extended ErlangGenerator::next(LehmerEngine& engine) {
    if (detail::serves_derived_next(*this, [] { return ErlangGenerator(1.0f, std::int16_t{1}); }))
        return RandomGenerator::next(engine);
    return detail::erlang_variate(*this, detail::EngineUnits(engine));
}

extended ErlangGenerator::next(PhiloxEngine& engine) {
    if (detail::serves_derived_next(
            *this, [] { return ErlangGenerator(1.0f, std::int16_t{1}); }, detail::philox_next_entry))
        return RandomGenerator::next(engine);
    return detail::erlang_variate(*this, detail::PhiloxUnits(engine));
}

// A NaN fails the comparison too, so it also becomes 1.
ConstantGenerator::ConstantGenerator(float value_given) : value(value_given > 0.0f ? value_given : 1.0f) {}

ConstantGenerator::~ConstantGenerator() = default;

extended ConstantGenerator::next() {
    return widen(value);
}

extended ConstantGenerator::next(LehmerEngine& engine) {
    // Needed although a constant takes no draws, since a derived class's next() may take some.
    if (detail::serves_derived_next(*this, [] { return ConstantGenerator(1.0f); })) {
        return RandomGenerator::next(engine);
    }
    return widen(value);
}

extended ConstantGenerator::next(PhiloxEngine& engine) {
    if (detail::serves_derived_next(
            *this, [] { return ConstantGenerator(1.0f); }, detail::philox_next_entry)) {
        return RandomGenerator::next(engine);
    }
    // The engine is left where it was.
    return widen(value);
}

}  // namespace kalmir

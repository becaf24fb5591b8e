#include "kalmir/random/distribution_generators.h"

#include <cmath>

namespace kalmir {
namespace {

// The natural logarithm takes and gives a double; a unit draw, and the
// single-precision s of the polar method, are exact as one.
extended log_of(extended u) {
    return widen(std::log(to_double(u)));
}

}  // namespace

ExponentialGenerator::ExponentialGenerator(float mean_value) : mean(mean_value) {}

ExponentialGenerator::~ExponentialGenerator() = default;

extended ExponentialGenerator::next() {
    // -mean * ln u, left unrounded.
    return -widen(mean) * log_of(unit_draw());
}

NormalGenerator::NormalGenerator(float mean_value, float std_dev_value)
    : mean(mean_value), std_dev(std_dev_value) {}

NormalGenerator::~NormalGenerator() = default;

extended NormalGenerator::next() {
    float x = 0.0f;
    float s = 0.0f;
    do {
        // A point of the square [-1, 1)^2, kept only inside the unit circle.
        // While the state is non-zero x and y are never both 0, so s > 0.
        x = to_single(widen(2) * unit_draw() - widen(1));
        const float y = to_single(widen(2) * unit_draw() - widen(1));
        s = to_single(widen(x) * widen(x) + widen(y) * widen(y));
    } while (s >= 1.0f);

    // f = ln s * (-2) / s, the polar method's factor, rounded to double; -2 is
    // a double constant.
    const double f = to_double(log_of(widen(s)) * widen(-2.0) / widen(s));
    const float w = to_single(widen(x) * widen(std::sqrt(f)));
    return widen(std_dev) * widen(w) + widen(mean);
}

ErlangGenerator::ErlangGenerator(float mean_value, std::int16_t order_value)
    : ExponentialGenerator(mean_value), order(order_value > 0 ? order_value : std::int16_t{1}) {}

ErlangGenerator::~ErlangGenerator() = default;

extended ErlangGenerator::next() {
    // The mean of each exponential stage.
    const float w = to_single(widen(mean) / widen(order));
    float sum = 0.0f;
    for (std::int16_t stage = 0; stage < order; ++stage) {
        sum = add_to_single(sum, -widen(w) * log_of(unit_draw()));
    }
    return widen(sum);
}

ConstantGenerator::ConstantGenerator(float value_given) : value(value_given > 0.0f ? value_given : 1.0f) {}

ConstantGenerator::~ConstantGenerator() = default;

extended ConstantGenerator::next() {
    return widen(value);
}

}  // namespace kalmir

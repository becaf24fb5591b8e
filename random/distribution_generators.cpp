#include "random/distribution_generators.h"

#include <cmath>

namespace {

// The natural logarithm takes and gives a double; a unit draw is exact as one.
long double log_of(long double u) {
    return static_cast<long double>(std::log(static_cast<double>(u)));
}

}  // namespace

ExponentialGenerator::ExponentialGenerator(float mean_value) : mean(mean_value) {}

ExponentialGenerator::~ExponentialGenerator() = default;

long double ExponentialGenerator::next() {
    // -mean * ln u, left unrounded.
    return -static_cast<long double>(mean) * log_of(unit_draw());
}

NormalGenerator::NormalGenerator(float mean_value, float std_dev_value)
    : mean(mean_value), std_dev(std_dev_value) {}

NormalGenerator::~NormalGenerator() = default;

long double NormalGenerator::next() {
    float x = 0.0f;
    float s = 0.0f;
    do {
        // A point of the square [-1, 1)^2, kept only inside the unit circle.
        // While the state is non-zero x and y are never both 0, so s > 0.
        x = static_cast<float>(2.0L * unit_draw() - 1.0L);
        const auto y = static_cast<float>(2.0L * unit_draw() - 1.0L);
        const long double xl = static_cast<long double>(x);
        const long double yl = static_cast<long double>(y);
        s = static_cast<float>(xl * xl + yl * yl);
    } while (s >= 1.0f);

    // f = -2 ln s / s, the polar method's factor, rounded to double.
    const long double sl = static_cast<long double>(s);
    const auto f = static_cast<double>(log_of(sl) * static_cast<long double>(-2.0) / sl);
    const auto w = static_cast<float>(static_cast<long double>(x) * static_cast<long double>(std::sqrt(f)));
    return static_cast<long double>(std_dev) * static_cast<long double>(w) + static_cast<long double>(mean);
}

ErlangGenerator::ErlangGenerator(float mean_value, std::int16_t order_value)
    : ExponentialGenerator(mean_value), order(order_value > 0 ? order_value : std::int16_t{1}) {}

ErlangGenerator::~ErlangGenerator() = default;

long double ErlangGenerator::next() {
    // The mean of each exponential stage.
    const auto w = static_cast<float>(static_cast<long double>(mean) / static_cast<long double>(order));
    float sum = 0.0f;
    for (std::int16_t stage = 0; stage < order; ++stage) {
        sum = static_cast<float>(static_cast<long double>(sum) +
                                 -static_cast<long double>(w) * log_of(unit_draw()));
    }
    return static_cast<long double>(sum);
}

ConstantGenerator::ConstantGenerator(float value_given) : value(value_given > 0.0f ? value_given : 1.0f) {}

ConstantGenerator::~ConstantGenerator() = default;

long double ConstantGenerator::next() {
    return static_cast<long double>(value);
}

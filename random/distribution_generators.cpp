#include "kalmir/random/distribution_generators.h"

#include <cmath>

namespace kalmir {
namespace {

// The natural logarithm takes and gives a double; a unit draw, and the
// single-precision s of the polar method, are exact as one. This is the one
// call of the logarithm, for next() and the fills alike.
extended log_of(double u) {
    return widen(std::log(u));
}
extended log_of(extended u) {
    return log_of(to_double(u));
}

// The fills draw their unit draws from blocks of states computed ahead; only
// the states a fill uses count, so shared_seed is set to the last of them.
constexpr std::size_t state_block = 256;

// The states of a fill, a block at a time, from shared_seed on.
class StateBlocks {
public:
    StateBlocks() { refill(RandomGenerator::shared_seed); }
    ~StateBlocks() { RandomGenerator::shared_seed = last_; }
    StateBlocks(const StateBlocks&) = delete;
    StateBlocks& operator=(const StateBlocks&) = delete;

    std::uint32_t next() {
        if (at_ == state_block) refill(last_);
        last_ = states_[at_++];
        return last_;
    }

private:
    void refill(std::uint32_t from) {
        detail::lehmer_states(from, states_);
        at_ = 0;
    }

    std::uint32_t states_[state_block];
    std::size_t at_ = 0;
    std::uint32_t last_ = RandomGenerator::shared_seed;
};

// 2u - 1 for the unit draw u of a state, rounded to single precision, as the
// polar method forms it: u = state * 2^-31, so 2u - 1 = (state - 2^30) * 2^-30
// exactly, in extended precision and here in double precision alike (an
// integer below 2^31 in magnitude times a power of two); each rounds that
// exact value once to single precision, to nearest, so the results agree.
float polar_coordinate(std::uint32_t state) {
    const auto centred = static_cast<std::int32_t>(state) - (std::int32_t{1} << 30);
    return static_cast<float>(static_cast<double>(centred) * 0x1p-30);
}

}  // namespace

ExponentialGenerator::ExponentialGenerator(float mean_value) : mean(mean_value) {}

ExponentialGenerator::~ExponentialGenerator() = default;

extended ExponentialGenerator::next() {
    // -mean * ln u, left unrounded.
    return -widen(mean) * log_of(unit_draw());
}

void ExponentialGenerator::fill(std::span<float> values) {
    if (!standard_source()) {
        for (float& value : values) value = to_single(ExponentialGenerator::next());
        return;
    }
    // The logarithm's argument is to_double(unit_draw()), which unit_value
    // gives exactly; the product stays in extended precision, as in next().
    const extended minus_mean = -widen(mean);
    StateBlocks states;
    for (float& value : values) value = to_single(minus_mean * log_of(detail::unit_value(states.next())));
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

void NormalGenerator::fill(std::span<float> values) {
    if (!standard_source()) {
        for (float& value : values) value = to_single(NormalGenerator::next());
        return;
    }
    // First the accepted points of the whole block, each as next() finds it,
    // then their factors, whose logarithms, divisions and square roots do not
    // wait on one another.
    constexpr std::size_t block = 128;
    float xs[block];
    float ss[block];
    StateBlocks states;
    for (std::size_t at = 0; at < values.size(); at += block) {
        const std::size_t run = values.size() - at < block ? values.size() - at : block;
        for (std::size_t i = 0; i < run; ++i) {
            float x = 0.0f;
            float s = 0.0f;
            do {
                x = polar_coordinate(states.next());
                const float y = polar_coordinate(states.next());
                s = to_single(widen(x) * widen(x) + widen(y) * widen(y));
            } while (s >= 1.0f);
            xs[i] = x;
            ss[i] = s;
        }
        for (std::size_t i = 0; i < run; ++i) {
            const float s = ss[i];
            const double f = to_double(log_of(widen(s)) * widen(-2.0) / widen(s));
            const float w = to_single(widen(xs[i]) * widen(std::sqrt(f)));
            values[at + i] = to_single(widen(std_dev) * widen(w) + widen(mean));
        }
    }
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

void ErlangGenerator::fill(std::span<float> values) {
    if (!standard_source()) {
        for (float& value : values) value = to_single(ErlangGenerator::next());
        return;
    }
    // As next(), with the logarithm's argument as in the exponential fill; the
    // sums of successive variates are independent chains.
    const float w = to_single(widen(mean) / widen(order));
    const extended minus_w = -widen(w);
    StateBlocks states;
    for (float& value : values) {
        float sum = 0.0f;
        for (std::int16_t stage = 0; stage < order; ++stage) {
            sum = add_to_single(sum, minus_w * log_of(detail::unit_value(states.next())));
        }
        value = sum;
    }
}

ConstantGenerator::ConstantGenerator(float value_given) : value(value_given > 0.0f ? value_given : 1.0f) {}

ConstantGenerator::~ConstantGenerator() = default;

extended ConstantGenerator::next() {
    return widen(value);
}

}  // namespace kalmir

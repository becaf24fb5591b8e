// SPDX-License-Identifier: MIT
#include "random/distribution_generators.h"

#include <cmath>

#include "random/internal/derived_next.h"
#include "random/internal/fills.h"
#include "random/internal/log.h"
#include "random/internal/unit_sources.h"
#include "random/lehmer_engine.h"

namespace kalmir {
namespace {

// The natural logarithm takes and gives a double; a unit draw, and the
// single-precision s of the polar method, are exact as one. This is the one
// call of the logarithm, for next() and the fills alike: the library's own,
// correctly rounded, so that every platform and C library draws the same.
extended log_of(double u) {
    return widen(detail::ln(u));
}
extended log_of(extended u) {
    return log_of(to_double(u));
}

// 2u - 1 for the unit draw u of a state, rounded to single precision, as the
// polar method forms it: u = state * 2^-31, so 2u - 1 = (state - 2^30) * 2^-30
// exactly, in extended precision and here in double precision alike (an
// integer below 2^31 in magnitude times a power of two); each rounds that
// exact value once to single precision, to nearest, so the results agree.
float polar_coordinate(std::uint32_t state) {
    const auto centred = static_cast<std::int32_t>(state) - (std::int32_t{1} << 30);
    return static_cast<float>(static_cast<double>(centred) * 0x1p-30);
}

// The polar method's s = x * x + y * y of two coordinates, rounded to single
// precision, without extended arithmetic: each coordinate is an integer
// multiple of 2^-30 below 1 in magnitude (the state's exact 2u - 1 is one, and
// rounding it to 24 bits keeps it one), so the exact sum is an integer times
// 2^-60 below 2^61, held exactly in 64 bits; its one conversion to single
// precision rounds as to_single of the exact extended sum does, which the
// extended format also holds exactly (61 bits).
float polar_square_sum(float x, float y) {
    const auto a = static_cast<std::int64_t>(x * 0x1p30f);
    const auto b = static_cast<std::int64_t>(y * 0x1p30f);
    return static_cast<float>(a * a + b * b) * 0x1p-60f;
}

}  // namespace

ExponentialGenerator::ExponentialGenerator(float mean_value) : mean(mean_value) {}

ExponentialGenerator::~ExponentialGenerator() = default;

namespace {

template <class Units>
extended exponential_variate(const ExponentialGenerator& generator, Units&& units) {
    // -mean * ln u, left unrounded.
    return -widen(generator.mean) * log_of(units());
}

}  // namespace

extended ExponentialGenerator::next() {
    if (PhiloxEngine* const lent = detail::lent_philox())
        return exponential_variate(*this, detail::PhiloxUnits(*lent));
    return exponential_variate(*this, detail::SharedUnits(*this));
}

extended ExponentialGenerator::next(LehmerEngine& engine) {
    if (detail::serves_derived_next(*this, [] { return ExponentialGenerator(1.0f); }))
        return RandomGenerator::next(engine);
    return exponential_variate(*this, detail::EngineUnits(engine));
}

extended ExponentialGenerator::next(PhiloxEngine& engine) {
    if (detail::serves_derived_next(
            *this, [] { return ExponentialGenerator(1.0f); }, detail::philox_next_entry))
        return RandomGenerator::next(engine);
    return exponential_variate(*this, detail::PhiloxUnits(engine));
}

NormalGenerator::NormalGenerator(float mean_value, float std_dev_value)
    : mean(mean_value), std_dev(std_dev_value) {}

NormalGenerator::~NormalGenerator() = default;

namespace {

// The variate of an accepted point: f = ln s * (-2) / s, the polar method's
// factor, rounded to double (-2 is a double constant), w = x * sqrt f rounded
// to single, and std_dev * w + mean.
extended normal_of_point(const NormalGenerator& generator, float x, double log_s, float s) {
    const double f = to_double(widen(log_s) * widen(-2.0) / widen(s));
    const float w = to_single(widen(x) * widen(std::sqrt(f)));
    return widen(generator.std_dev) * widen(w) + widen(generator.mean);
}

template <class Units>
extended normal_variate(const NormalGenerator& generator, Units&& units) {
    float x = 0.0f;
    float s = 0.0f;
    do {
        // A point of the square [-1, 1)^2, kept only inside the unit circle.
        // While the state is non-zero x and y are never both 0, so s > 0.
        x = to_single(widen(2) * units() - widen(1));
        const float y = to_single(widen(2) * units() - widen(1));
        s = to_single(widen(x) * widen(x) + widen(y) * widen(y));
    } while (s >= 1.0f);
    return normal_of_point(generator, x, detail::ln(static_cast<double>(s)), s);
}

}  // namespace

extended NormalGenerator::next() {
    if (PhiloxEngine* const lent = detail::lent_philox())
        return normal_variate(*this, detail::PhiloxUnits(*lent));
    return normal_variate(*this, detail::SharedUnits(*this));
}

extended NormalGenerator::next(LehmerEngine& engine) {
    if (detail::serves_derived_next(*this, [] { return NormalGenerator(0.0f, 1.0f); }))
        return RandomGenerator::next(engine);
    return normal_variate(*this, detail::EngineUnits(engine));
}

extended NormalGenerator::next(PhiloxEngine& engine) {
    if (detail::serves_derived_next(
            *this, [] { return NormalGenerator(0.0f, 1.0f); }, detail::philox_next_entry))
        return RandomGenerator::next(engine);
    return normal_variate(*this, detail::PhiloxUnits(engine));
}

ErlangGenerator::ErlangGenerator(float mean_value, std::int16_t order_value)
    : ExponentialGenerator(mean_value), order(order_value > 0 ? order_value : std::int16_t{1}) {}

ErlangGenerator::~ErlangGenerator() = default;

namespace {

template <class Units>
extended erlang_variate(const ErlangGenerator& generator, Units&& units) {
    // The mean of each exponential stage.
    const float w = to_single(widen(generator.mean) / widen(generator.order));
    float sum = 0.0f;
    for (std::int16_t stage = 0; stage < generator.order; ++stage) {
        sum = add_to_single(sum, -widen(w) * log_of(units()));
    }
    return widen(sum);
}

}  // namespace

extended ErlangGenerator::next() {
    if (PhiloxEngine* const lent = detail::lent_philox())
        return erlang_variate(*this, detail::PhiloxUnits(*lent));
    return erlang_variate(*this, detail::SharedUnits(*this));
}

extended ErlangGenerator::next(LehmerEngine& engine) {
    if (detail::serves_derived_next(*this, [] { return ErlangGenerator(1.0f, std::int16_t{1}); }))
        return RandomGenerator::next(engine);
    return erlang_variate(*this, detail::EngineUnits(engine));
}

extended ErlangGenerator::next(PhiloxEngine& engine) {
    if (detail::serves_derived_next(
            *this, [] { return ErlangGenerator(1.0f, std::int16_t{1}); }, detail::philox_next_entry))
        return RandomGenerator::next(engine);
    return erlang_variate(*this, detail::PhiloxUnits(engine));
}

ConstantGenerator::ConstantGenerator(float value_given) : value(value_given > 0.0f ? value_given : 1.0f) {}

ConstantGenerator::~ConstantGenerator() = default;

extended ConstantGenerator::next() {
    return widen(value);
}

extended ConstantGenerator::next(LehmerEngine& engine) {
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
    return widen(value);
}

namespace detail {

namespace {

// The logarithms of the unit draws of successive states, computed a block at
// a time by ln_each (several in the lanes at once), and no more of them than
// the fill wants: a state counts as taken when its logarithm is.
class UnitLogs {
public:
    // logs_ is written before it is read, a block at a time (refill).
    // cppcheck-suppress uninitMemberVar
    UnitLogs(StateBlocks& states, std::uint64_t wanted) : states_(states), wanted_(wanted) {}
    ~UnitLogs() {
        if (at_ != 0) states_.take(at_);
    }
    UnitLogs(const UnitLogs&) = delete;
    UnitLogs& operator=(const UnitLogs&) = delete;

    // ln of the next state's unit draw, to_double(unit_draw()) exactly as
    // unit_value gives it: the value of log_of(unit_draw()) in next().
    double next() {
        if (at_ == count_) refill();
        return logs_[at_++];
    }

private:
    void refill() {
        if (at_ != 0) states_.take(at_);
        const std::span<const std::uint32_t> ahead = states_.ahead();
        count_ = ahead.size() < wanted_ ? ahead.size() : static_cast<std::size_t>(wanted_);
        wanted_ -= count_;
        for (std::size_t i = 0; i < count_; ++i) logs_[i] = unit_value(ahead[i]);
        ln_each(std::span<const double>(logs_, count_), std::span<double>(logs_, count_));
        at_ = 0;
    }

    StateBlocks& states_;
    std::uint64_t wanted_;
    double logs_[StateBlocks::size];
    std::size_t at_ = 0;
    std::size_t count_ = 0;
};

// `each` is given each value as it is stored.
template <class Value, class Each>
void exponential_fill(const ExponentialGenerator& generator, std::uint32_t& state, std::span<Value> values,
                      Each each) {
    // The product stays in extended precision, as in next().
    const extended minus_mean = -widen(generator.mean);
    StateBlocks states(state);
    UnitLogs logs(states, values.size());
    for (Value& value : values) {
        value = rounded<Value>(minus_mean * widen(logs.next()));
        each(value);
    }
}

template <class Value>
void exponential_fill(const ExponentialGenerator& generator, std::uint32_t& state, std::span<Value> values) {
    exponential_fill(generator, state, values, [](Value /*value*/) {});
}

}  // namespace

void blocked_fill(const ExponentialGenerator& generator, std::uint32_t& state, std::span<float> values) {
    exponential_fill(generator, state, values);
}
void blocked_fill(const ExponentialGenerator& generator, std::uint32_t& state, std::span<double> values) {
    exponential_fill(generator, state, values);
}

// The points of a block of states that the polar method accepts, found
// without a branch on acceptance: every pair is stored, and the count of
// accepted points advances only past an accepted one. Takes the states up to
// the last pair of the wanted points (or all pairs of the block).
struct AcceptedPoints {
    static constexpr std::size_t room = 128 + StateBlocks::size / 2;
    float xs[room];
    float ss[room];
    std::size_t pair_of[room];  // the pair's place in its block
    std::size_t count = 0;

    void find(StateBlocks& states, std::size_t wanted) {
        while (count < wanted) {
            const std::span<const std::uint32_t> ahead = states.ahead();
            const std::size_t pairs = ahead.size() / 2;
            if (pairs == 0) {  // one state left in the block: a pair across two
                take_pair(states.next(), states.next(), 0);
                continue;
            }
            for (std::size_t p = 0; p < pairs; ++p) take_pair(ahead[2 * p], ahead[2 * p + 1], p);
            const std::size_t used = count >= wanted ? pair_of[wanted - 1] + 1 : pairs;
            if (count > wanted) count = wanted;
            states.take(2 * used);
        }
    }

    void take_pair(std::uint32_t first_state, std::uint32_t second_state, std::size_t pair) {
        const float x = polar_coordinate(first_state);
        const float y = polar_coordinate(second_state);
        const float s = polar_square_sum(x, y);
        xs[count] = x;
        ss[count] = s;
        pair_of[count] = pair;
        count += s < 1.0f ? 1 : 0;
    }
};

namespace {

// `each` is given each value as it is stored.
template <class Value, class Each>
void normal_fill(const NormalGenerator& generator, std::uint32_t& state, std::span<Value> values, Each each) {
    // First the accepted points of up to 128 variates, then the logarithms of
    // their s in a pass of their own, then the factors: no step waits on the
    // previous variate's.
    constexpr std::size_t block = 128;
    AcceptedPoints points;
    double logs[block];
    StateBlocks states(state);
    for (std::size_t at = 0; at < values.size(); at += block) {
        const std::size_t run = values.size() - at < block ? values.size() - at : block;
        points.count = 0;
        points.find(states, run);
        for (std::size_t i = 0; i < run; ++i) logs[i] = static_cast<double>(points.ss[i]);
        ln_each(std::span<const double>(logs, run), std::span<double>(logs, run));
        for (std::size_t i = 0; i < run; ++i) {
            values[at + i] = rounded<Value>(normal_of_point(generator, points.xs[i], logs[i], points.ss[i]));
            each(values[at + i]);
        }
    }
}

template <class Value>
void normal_fill(const NormalGenerator& generator, std::uint32_t& state, std::span<Value> values) {
    normal_fill(generator, state, values, [](Value /*value*/) {});
}

}  // namespace

void blocked_fill(const NormalGenerator& generator, std::uint32_t& state, std::span<float> values) {
    normal_fill(generator, state, values);
}
void blocked_fill(const NormalGenerator& generator, std::uint32_t& state, std::span<double> values) {
    normal_fill(generator, state, values);
}

std::size_t fill_attempts(const NormalGenerator& generator, std::uint32_t from, std::span<float> values) {
    // As the fill, a block of pairs at a time, taking every pair of the run.
    // The blocks of states hold whole pairs, as the run takes them in pairs.
    constexpr std::size_t block = 128;
    AcceptedPoints points;
    double logs[block];
    std::uint32_t state = from;
    StateBlocks states(state);
    std::size_t given = 0;
    for (std::size_t pairs = values.size(); pairs > 0;) {
        const std::span<const std::uint32_t> ahead = states.ahead();
        std::size_t run = ahead.size() / 2 < block ? ahead.size() / 2 : block;
        if (pairs < run) run = pairs;
        points.count = 0;
        for (std::size_t p = 0; p < run; ++p) points.take_pair(ahead[2 * p], ahead[2 * p + 1], p);
        states.take(2 * run);
        pairs -= run;
        for (std::size_t i = 0; i < points.count; ++i) logs[i] = static_cast<double>(points.ss[i]);
        ln_each(std::span<const double>(logs, points.count), std::span<double>(logs, points.count));
        for (std::size_t i = 0; i < points.count; ++i) {
            values[given + i] = to_single(normal_of_point(generator, points.xs[i], logs[i], points.ss[i]));
        }
        given += points.count;
    }
    return given;
}

namespace {

// `each` is given each value as it is stored.
template <class Value, class Each>
void erlang_fill(const ErlangGenerator& generator, std::uint32_t& state, std::span<Value> values, Each each) {
    // As next(), with the logarithm's argument as in the exponential fill; the
    // sums of successive variates are independent chains.
    const float w = to_single(widen(generator.mean) / widen(generator.order));
    const extended minus_w = -widen(w);
    StateBlocks states(state);
    UnitLogs logs(states, values.size() * static_cast<std::uint64_t>(generator.order));
    for (Value& value : values) {
        float sum = 0.0f;
        for (std::int16_t stage = 0; stage < generator.order; ++stage) {
            sum = add_to_single(sum, minus_w * widen(logs.next()));
        }
        value = rounded<Value>(widen(sum));
        each(value);
    }
}

template <class Value>
void erlang_fill(const ErlangGenerator& generator, std::uint32_t& state, std::span<Value> values) {
    erlang_fill(generator, state, values, [](Value /*value*/) {});
}

}  // namespace

void blocked_fill(const ErlangGenerator& generator, std::uint32_t& state, std::span<float> values) {
    erlang_fill(generator, state, values);
}
void blocked_fill(const ErlangGenerator& generator, std::uint32_t& state, std::span<double> values) {
    erlang_fill(generator, state, values);
}

namespace {

template <class Generator>
std::size_t fill_every_attempt(const Generator& generator, std::uint32_t from, std::span<float> values) {
    std::uint32_t state = from;
    blocked_fill(generator, state, values);
    return values.size();
}

}  // namespace

std::size_t fill_attempts(const ExponentialGenerator& generator, std::uint32_t from,
                          std::span<float> values) {
    return fill_every_attempt(generator, from, values);
}
std::size_t fill_attempts(const ErlangGenerator& generator, std::uint32_t from, std::span<float> values) {
    return fill_every_attempt(generator, from, values);
}

void fill_adding(ExponentialGenerator& generator, std::span<float> values, extended centre, float& sum,
                 float& square_sum) {
    fill_adding_with(generator, values, centre, sum, square_sum, [&](std::uint32_t& state, auto each) {
        exponential_fill(generator, state, values, each);
    });
}
void fill_adding(NormalGenerator& generator, std::span<float> values, extended centre, float& sum,
                 float& square_sum) {
    fill_adding_with(generator, values, centre, sum, square_sum,
                     [&](std::uint32_t& state, auto each) { normal_fill(generator, state, values, each); });
}
void fill_adding(ErlangGenerator& generator, std::span<float> values, extended centre, float& sum,
                 float& square_sum) {
    fill_adding_with(generator, values, centre, sum, square_sum,
                     [&](std::uint32_t& state, auto each) { erlang_fill(generator, state, values, each); });
}

template void fill(ExponentialGenerator& generator, std::span<float> values);
template void fill(ExponentialGenerator& generator, LehmerEngine& engine, std::span<float> values);
template void fill(ExponentialGenerator& generator, std::span<double> values);
template void fill(ExponentialGenerator& generator, LehmerEngine& engine, std::span<double> values);
template void fill(NormalGenerator& generator, std::span<float> values);
template void fill(NormalGenerator& generator, LehmerEngine& engine, std::span<float> values);
template void fill(NormalGenerator& generator, std::span<double> values);
template void fill(NormalGenerator& generator, LehmerEngine& engine, std::span<double> values);
template void fill(ErlangGenerator& generator, std::span<float> values);
template void fill(ErlangGenerator& generator, LehmerEngine& engine, std::span<float> values);
template void fill(ErlangGenerator& generator, std::span<double> values);
template void fill(ErlangGenerator& generator, LehmerEngine& engine, std::span<double> values);

}  // namespace detail

void ExponentialGenerator::fill(std::span<float> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(values);
    detail::fill(*this, values);
}
void ExponentialGenerator::fill(LehmerEngine& engine, std::span<float> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(engine, values);
    detail::fill(*this, engine, values);
}
void ExponentialGenerator::fill(std::span<double> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(values);
    detail::fill(*this, values);
}
void ExponentialGenerator::fill(LehmerEngine& engine, std::span<double> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(engine, values);
    detail::fill(*this, engine, values);
}
void ExponentialGenerator::fill(PhiloxEngine& engine, std::span<float> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(engine, values);
    detail::fill_philox(*this, engine, values);
}
void ExponentialGenerator::fill(PhiloxEngine& engine, std::span<double> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(engine, values);
    detail::fill_philox(*this, engine, values);
}
void NormalGenerator::fill(std::span<float> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(values);
    detail::fill(*this, values);
}
void NormalGenerator::fill(LehmerEngine& engine, std::span<float> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(engine, values);
    detail::fill(*this, engine, values);
}
void NormalGenerator::fill(std::span<double> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(values);
    detail::fill(*this, values);
}
void NormalGenerator::fill(LehmerEngine& engine, std::span<double> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(engine, values);
    detail::fill(*this, engine, values);
}
void NormalGenerator::fill(PhiloxEngine& engine, std::span<float> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(engine, values);
    detail::fill_philox(*this, engine, values);
}
void NormalGenerator::fill(PhiloxEngine& engine, std::span<double> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(engine, values);
    detail::fill_philox(*this, engine, values);
}
void ErlangGenerator::fill(std::span<float> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(values);
    detail::fill(*this, values);
}
void ErlangGenerator::fill(LehmerEngine& engine, std::span<float> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(engine, values);
    detail::fill(*this, engine, values);
}
void ErlangGenerator::fill(std::span<double> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(values);
    detail::fill(*this, values);
}
void ErlangGenerator::fill(LehmerEngine& engine, std::span<double> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(engine, values);
    detail::fill(*this, engine, values);
}
void ErlangGenerator::fill(PhiloxEngine& engine, std::span<float> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(engine, values);
    detail::fill_philox(*this, engine, values);
}
void ErlangGenerator::fill(PhiloxEngine& engine, std::span<double> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(engine, values);
    detail::fill_philox(*this, engine, values);
}
void ConstantGenerator::fill(std::span<float> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(values);
    for (float& v : values) v = detail::rounded<float>(widen(value));
}
void ConstantGenerator::fill(LehmerEngine& engine, std::span<float> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(engine, values);
    for (float& v : values) v = detail::rounded<float>(widen(value));
}
void ConstantGenerator::fill(std::span<double> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(values);
    for (double& v : values) v = detail::rounded<double>(widen(value));
}
void ConstantGenerator::fill(LehmerEngine& engine, std::span<double> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(engine, values);
    for (double& v : values) v = detail::rounded<double>(widen(value));
}
void ConstantGenerator::fill(PhiloxEngine& engine, std::span<float> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(engine, values);
    for (float& v : values) v = detail::rounded<float>(widen(value));
}
void ConstantGenerator::fill(PhiloxEngine& engine, std::span<double> values) {
    if (!detail::is_exactly(*this)) return RandomGenerator::fill(engine, values);
    for (double& v : values) v = detail::rounded<double>(widen(value));
}

}  // namespace kalmir

// SPDX-License-Identifier: MIT
#include "random/fills/fills.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <type_traits>
#include <typeinfo>

#include "random/distribution_generators.h"
#include "random/drawing/variates.h"
#include "random/internal/log.h"
#include "random/lehmer_engine.h"
#include "random/random_generator.h"

namespace kalmir::detail {

namespace {

constexpr int lehmer_chains = 4;
constexpr std::uint32_t chain_multipliers[lehmer_chains] = {
    power_modulo(lehmer_multiplier, 1), power_modulo(lehmer_multiplier, 2),
    power_modulo(lehmer_multiplier, 3), power_modulo(lehmer_multiplier, 4)};

}  // namespace

void lehmer_states(std::uint32_t from, std::span<std::uint32_t> states) {
    // A non-zero state modulo 2^31 - 1 (seed_for_clock skips the multiples).
    const std::uint32_t start = from % lehmer_modulus;
    const std::size_t count = states.size();
    std::uint32_t chain[lehmer_chains];
    for (std::size_t c = 0; c < lehmer_chains; ++c) chain[c] = multiply_modulo(chain_multipliers[c], start);
    constexpr std::uint32_t step = chain_multipliers[lehmer_chains - 1];
    std::size_t i = 0;
    for (; i + lehmer_chains <= count; i += lehmer_chains) {
        for (std::size_t c = 0; c < lehmer_chains; ++c) {
            states[i + c] = chain[c];
            chain[c] = multiply_modulo(step, chain[c]);
        }
    }
    for (std::size_t c = 0; i < count; ++i, ++c) states[i] = chain[c];
}

// u = state * 2^-31, so 2u - 1 = (state - 2^30) * 2^-30 exactly, in extended
// precision and here in double precision alike (an integer below 2^31 in
// magnitude times a power of two); each rounds that exact value once to
// single precision, to nearest, so the results agree.
float LehmerFills::polar_coordinate(Draw draw) {
    const auto centred = static_cast<std::int32_t>(draw) - (std::int32_t{1} << 30);
    return static_cast<float>(static_cast<double>(centred) * 0x1p-30);
}

// Without extended arithmetic: each coordinate is an integer multiple of
// 2^-30 below 1 in magnitude (the state's exact 2u - 1 is one, and rounding
// it to 24 bits keeps it one), so the exact sum is an integer times 2^-60
// below 2^61, held exactly in 64 bits; its one conversion to single precision
// rounds as to_single of the exact extended sum does, which the extended
// format also holds exactly (61 bits).
float LehmerFills::polar_square_sum(float x, float y) {
    const auto a = static_cast<std::int64_t>(x * 0x1p30f);
    const auto b = static_cast<std::int64_t>(y * 0x1p30f);
    return static_cast<float>(a * a + b * b) * 0x1p-60f;
}

void PhiloxFills::draws_after(const State& from, std::span<Draw> draws) {
    // The engine's own fill (several counters' blocks side by side) on a
    // copy, each raw value then made the unit draw's numerator in place.
    PhiloxEngine engine = from;
    static_assert(sizeof(Draw) == sizeof(PhiloxEngine::result_type));
    std::uint64_t raw[block];
    const std::span<std::uint64_t> values(raw, draws.size());
    engine.fill(values);
    for (std::size_t i = 0; i < draws.size(); ++i)
        draws[i] = static_cast<Draw>(unit_numerator_of_raw(raw[i]));
}

// u = n * 2^-63 for the odd numerator n, so 2u - 1 = (n - 2^62) * 2^-62
// exactly, an odd integer below 2^62 in magnitude times a power of two: the
// integer's one conversion to single precision rounds as to_single of the
// exact extended value does, and the power of two is exact (the result is at
// least 2^-62 in magnitude, far from single precision's subnormals).
float PhiloxFills::polar_coordinate(Draw draw) {
    return static_cast<float>(draw - (std::int64_t{1} << 62)) * 0x1p-62f;
}

// The coordinates are multiples of 2^-62 with up to 24 significant bits,
// so the exact sum of their squares may need more than 64 bits: it is formed
// as next() forms it, in extended precision, and rounded to single.
float PhiloxFills::polar_square_sum(float x, float y) {
    return to_single(widen(x) * widen(x) + widen(y) * widen(y));
}

namespace {

// A variate stored in a span of the type: rounded once from extended.
template <class Value>
Value rounded(extended value);
template <>
float rounded<float>(extended value) {
    return to_single(value);
}
template <>
double rounded<double>(extended value) {
    return to_double(value);
}

// What a pass gives each value as it stores it, where nothing wants them.
struct IgnoreValues {
    template <class Value>
    void operator()(Value /*value*/) const {}
};

// The draws of a fill, a block at a time, from `state` on
// (Source::draws_after). Only the draws the fill takes count: at the end
// `state` is the state after them, as if each had been one unit draw.
template <class Source>
class DrawBlocks {
public:
    using State = typename Source::State;
    using Draw = typename Source::Draw;
    static constexpr std::size_t size = Source::block;

    // draws_ is written before it is read, a block at a time.
    // cppcheck-suppress uninitMemberVar
    explicit DrawBlocks(State& state) : state_(state), start_(state) { Source::draws_after(start_, draws_); }
    ~DrawBlocks() { state_ = Source::state_after(start_, taken()); }
    DrawBlocks(const DrawBlocks&) = delete;
    DrawBlocks& operator=(const DrawBlocks&) = delete;

    // The draws computed and not yet taken: at least one.
    std::span<const Draw> ahead() {
        if (at_ == size) refill();
        return std::span<const Draw>(draws_ + at_, size - at_);
    }
    // Takes the first count draws of ahead(), 1 <= count <= its size.
    void take(std::size_t count) { at_ += count; }

private:
    std::span<const Draw> taken() const { return std::span<const Draw>(draws_, at_); }
    void refill() {
        start_ = Source::state_after(start_, taken());
        Source::draws_after(start_, draws_);
        at_ = 0;
    }

    State& state_;
    State start_;  // the state before the block's first draw
    Draw draws_[size];
    std::size_t at_ = 0;
};

// The logarithms of the unit draws of successive draws, computed a block at
// a time by ln_each (several in the lanes at once), and no more of them than
// the fill wants: a draw counts as taken when its logarithm is.
template <class Source>
class UnitLogs {
public:
    // logs_ is written before it is read, a block at a time (refill).
    // cppcheck-suppress uninitMemberVar
    UnitLogs(DrawBlocks<Source>& draws, std::uint64_t wanted) : draws_(draws), wanted_(wanted) {}
    ~UnitLogs() {
        if (at_ != 0) draws_.take(at_);
    }
    UnitLogs(const UnitLogs&) = delete;
    UnitLogs& operator=(const UnitLogs&) = delete;

    // ln of the next draw's unit draw: the value of log_of(unit_draw()) in
    // next().
    double next() {
        if (at_ == count_) refill();
        return logs_[at_++];
    }

private:
    void refill() {
        if (at_ != 0) draws_.take(at_);
        const auto ahead = draws_.ahead();
        count_ = ahead.size() < wanted_ ? ahead.size() : static_cast<std::size_t>(wanted_);
        wanted_ -= count_;
        for (std::size_t i = 0; i < count_; ++i) logs_[i] = Source::unit(ahead[i]);
        ln_each(std::span<const double>(logs_, count_), std::span<double>(logs_, count_));
        at_ = 0;
    }

    DrawBlocks<Source>& draws_;
    std::uint64_t wanted_;
    double logs_[Source::block];
    std::size_t at_ = 0;
    std::size_t count_ = 0;
};

template <class Source, class Value, class Each>
std::size_t blocked_values(const UniformGenerator& generator, typename Source::State& state,
                           std::span<Value> values, Each each) {
    const extended range = widen(generator.upper) - widen(generator.lower);
    const extended low = widen(generator.lower);
    // numerator * scale * range is numerator * (range * scale), both products
    // exact but the one rounding: the scale, a power of two, only moves the
    // exponent, which the extended format's range holds for any float range.
    // One multiplication a value.
    const extended scaled_range = range * Source::scale();
    DrawBlocks<Source> draws(state);
    for (std::size_t at = 0; at < values.size();) {
        const auto ahead = draws.ahead();
        const std::size_t run = values.size() - at < ahead.size() ? values.size() - at : ahead.size();
        for (std::size_t i = 0; i < run; ++i) {
            values[at + i] = rounded<Value>(Source::numerator(ahead[i]) * scaled_range + low);
            each(values[at + i]);
        }
        draws.take(run);
        at += run;
    }
    return values.size();
}

template <class Source, class Value, class Each>
std::size_t blocked_values(const ExponentialGenerator& generator, typename Source::State& state,
                           std::span<Value> values, Each each) {
    // The product stays in extended precision, as in next().
    const extended minus_mean = -widen(generator.mean);
    DrawBlocks<Source> draws(state);
    UnitLogs<Source> logs(draws, values.size());
    for (Value& value : values) {
        value = rounded<Value>(minus_mean * widen(logs.next()));
        each(value);
    }
    return values.size();
}

template <class Source, class Value, class Each>
std::size_t blocked_values(const ErlangGenerator& generator, typename Source::State& state,
                           std::span<Value> values, Each each) {
    // As next(), with the logarithm's argument as in the exponential fill; the
    // sums of successive variates are independent chains.
    const float w = to_single(widen(generator.mean) / widen(generator.order));
    const extended minus_w = -widen(w);
    DrawBlocks<Source> draws(state);
    UnitLogs<Source> logs(draws, values.size() * static_cast<std::uint64_t>(generator.order));
    for (Value& value : values) {
        float sum = 0.0f;
        for (std::int16_t stage = 0; stage < generator.order; ++stage) {
            sum = add_to_single(sum, minus_w * widen(logs.next()));
        }
        value = rounded<Value>(widen(sum));
        each(value);
    }
    return values.size();
}

// The normal fill's run: the accepted points of up to this many variates,
// then the logarithms of their s in a pass of their own, then the factors, so
// that no step waits on the previous variate's.
constexpr std::size_t normal_run = 128;

// The points of a block of draws that the polar method accepts, found
// without a branch on acceptance: every pair is stored, and the count of
// accepted points advances only past an accepted one.
template <class Source>
struct AcceptedPoints {
    static_assert(Source::block % 2 == 0, "a block of draws holds whole pairs");
    static constexpr std::size_t room = normal_run + Source::block / 2;
    float xs[room];
    float ss[room];
    std::size_t pair_of[room];  // the pair's place in its block
    std::size_t count = 0;

    // Up to `wanted` points (at most normal_run), from at most `pairs` pairs,
    // which it counts down; takes the draws up to the last pair of the
    // points (or all pairs of the block), so always whole pairs.
    void find(DrawBlocks<Source>& draws, std::size_t wanted, std::uint64_t& pairs) {
        count = 0;
        while (count < wanted && pairs > 0) {
            const auto ahead = draws.ahead();
            const std::size_t block_pairs =
                ahead.size() / 2 < pairs ? ahead.size() / 2 : static_cast<std::size_t>(pairs);
            for (std::size_t p = 0; p < block_pairs; ++p) take_pair(ahead[2 * p], ahead[2 * p + 1], p);
            const std::size_t used = count >= wanted ? pair_of[wanted - 1] + 1 : block_pairs;
            if (count > wanted) count = wanted;
            draws.take(2 * used);
            pairs -= used;
        }
    }

    void take_pair(typename Source::Draw first, typename Source::Draw second, std::size_t pair) {
        const float x = Source::polar_coordinate(first);
        const float y = Source::polar_coordinate(second);
        const float s = Source::polar_square_sum(x, y);
        xs[count] = x;
        ss[count] = s;
        pair_of[count] = pair;
        count += s < 1.0f ? 1 : 0;
    }
};

// The values of the accepted points among at most `pairs` pairs, up to
// values.size() of them; returns how many.
template <class Source, class Value, class Each>
std::size_t normal_values(const NormalGenerator& generator, typename Source::State& state,
                          std::span<Value> values, std::uint64_t pairs, Each each) {
    AcceptedPoints<Source> points;
    double logs[normal_run];
    DrawBlocks<Source> draws(state);
    std::size_t at = 0;
    while (at < values.size() && pairs > 0) {
        const std::size_t wanted = values.size() - at < normal_run ? values.size() - at : normal_run;
        points.find(draws, wanted, pairs);
        const std::size_t run = points.count;
        for (std::size_t i = 0; i < run; ++i) logs[i] = static_cast<double>(points.ss[i]);
        ln_each(std::span<const double>(logs, run), std::span<double>(logs, run));
        for (std::size_t i = 0; i < run; ++i) {
            values[at + i] = rounded<Value>(normal_of_point(generator, points.xs[i], logs[i], points.ss[i]));
            each(values[at + i]);
        }
        at += run;
    }
    return at;
}

template <class Source, class Value, class Each>
std::size_t blocked_values(const NormalGenerator& generator, typename Source::State& state,
                           std::span<Value> values, Each each) {
    return normal_values<Source>(generator, state, values, std::numeric_limits<std::uint64_t>::max(), each);
}

// values.size() attempts: a value each, but the normal's pairs.
template <class Source, class Generator>
std::size_t attempt_values(const Generator& generator, typename Source::State& state,
                           std::span<float> values) {
    if constexpr (std::is_same_v<Generator, NormalGenerator>) {
        return normal_values<Source>(generator, state, values, values.size(), IgnoreValues{});
    } else {
        return blocked_values<Source>(generator, state, values, IgnoreValues{});
    }
}

// A generator whose modulus, multiplier or scale was changed is served by
// one next() a draw, as the fill promises; the standard source by the
// blocked pass.
template <class Generator, class Engine, class Value>
void fill_engine_with(Generator& generator, Engine& engine, std::span<Value> values);

// (While a caller's next() draws from a Philox engine, the library's
// generators draw from it, and so do their fills of the shared state.)
template <class Generator, class Value>
void fill_shared_with(Generator& generator, std::span<Value> values) {
    if (PhiloxEngine* const lent = lent_philox()) return fill_engine_with(generator, *lent, values);
    if (!is_standard_source(generator)) {
        for (Value& value : values) value = rounded<Value>(generator.Generator::next());
        return;
    }
    blocked_values<LehmerFills>(generator, drawn_state(), values, IgnoreValues{});
}

// The pass runs on a copy of the engine's state, which then becomes the
// engine's.
template <class Generator, class Engine, class Value>
void fill_engine_with(Generator& generator, Engine& engine, std::span<Value> values) {
    using Source = typename FillSourceOf<Engine>::type;
    typename Source::State state = Source::state_of(engine);
    blocked_values<Source>(generator, state, values, IgnoreValues{});
    Source::set_state(engine, state);
}

}  // namespace

template <class Generator>
void fill_from_shared_state(Generator& generator, std::span<float> values) {
    fill_shared_with(generator, values);
}
template <class Generator>
void fill_from_shared_state(Generator& generator, std::span<double> values) {
    fill_shared_with(generator, values);
}
template <class Generator, class Engine>
void fill_from_engine(Generator& generator, Engine& engine, std::span<float> values) {
    fill_engine_with(generator, engine, values);
}
template <class Generator, class Engine>
void fill_from_engine(Generator& generator, Engine& engine, std::span<double> values) {
    fill_engine_with(generator, engine, values);
}

template <class Generator>
std::size_t fill_attempts_from(const Generator& generator, std::uint32_t from, std::span<float> values) {
    std::uint32_t state = from;
    return attempt_values<LehmerFills>(generator, state, values);
}

template <class Generator>
void fill_adding_to_sums(Generator& generator, std::span<float> values, extended centre, float& sum,
                         float& square_sum) {
    // The sums in locals, so that the loop keeps them in registers.
    float s = sum;
    float squares = square_sum;
    const auto add = [&](float value) { add_to_sums(value, centre, s, squares); };
    if (is_standard_source(generator) && lent_philox() == nullptr) {
        blocked_values<LehmerFills>(generator, drawn_state(), values, add);
    } else {
        fill_shared_with(generator, values);
        for (const float value : values) add(value);
    }
    sum = s;
    square_sum = squares;
}

// The fills called from outside this file, for each generator and source.
template void fill_from_shared_state(UniformGenerator&, std::span<float>);
template void fill_from_shared_state(UniformGenerator&, std::span<double>);
template void fill_from_shared_state(ExponentialGenerator&, std::span<float>);
template void fill_from_shared_state(ExponentialGenerator&, std::span<double>);
template void fill_from_shared_state(NormalGenerator&, std::span<float>);
template void fill_from_shared_state(NormalGenerator&, std::span<double>);
template void fill_from_shared_state(ErlangGenerator&, std::span<float>);
template void fill_from_shared_state(ErlangGenerator&, std::span<double>);
template void fill_from_engine(UniformGenerator&, LehmerEngine&, std::span<float>);
template void fill_from_engine(UniformGenerator&, LehmerEngine&, std::span<double>);
template void fill_from_engine(ExponentialGenerator&, LehmerEngine&, std::span<float>);
template void fill_from_engine(ExponentialGenerator&, LehmerEngine&, std::span<double>);
template void fill_from_engine(NormalGenerator&, LehmerEngine&, std::span<float>);
template void fill_from_engine(NormalGenerator&, LehmerEngine&, std::span<double>);
template void fill_from_engine(ErlangGenerator&, LehmerEngine&, std::span<float>);
template void fill_from_engine(ErlangGenerator&, LehmerEngine&, std::span<double>);
template void fill_from_engine(UniformGenerator&, PhiloxEngine&, std::span<float>);
template void fill_from_engine(UniformGenerator&, PhiloxEngine&, std::span<double>);
template void fill_from_engine(ExponentialGenerator&, PhiloxEngine&, std::span<float>);
template void fill_from_engine(ExponentialGenerator&, PhiloxEngine&, std::span<double>);
template void fill_from_engine(NormalGenerator&, PhiloxEngine&, std::span<float>);
template void fill_from_engine(NormalGenerator&, PhiloxEngine&, std::span<double>);
template void fill_from_engine(ErlangGenerator&, PhiloxEngine&, std::span<float>);
template void fill_from_engine(ErlangGenerator&, PhiloxEngine&, std::span<double>);
template std::size_t fill_attempts_from(const ExponentialGenerator&, std::uint32_t, std::span<float>);
template std::size_t fill_attempts_from(const NormalGenerator&, std::uint32_t, std::span<float>);
template std::size_t fill_attempts_from(const ErlangGenerator&, std::uint32_t, std::span<float>);
template void fill_adding_to_sums(UniformGenerator&, std::span<float>, extended, float&, float&);
template void fill_adding_to_sums(ExponentialGenerator&, std::span<float>, extended, float&, float&);
template void fill_adding_to_sums(NormalGenerator&, std::span<float>, extended, float&, float&);
template void fill_adding_to_sums(ErlangGenerator&, std::span<float>, extended, float&, float&);

}  // namespace kalmir::detail

namespace kalmir {

namespace {

// Whether the generator is of the class itself rather than of a class derived
// from it, whose next() may draw otherwise: only then do the public fills take
// the class's blocked passes; a derived class gets the base's default, one
// next() a value.
template <class Generator>
bool is_exactly(const Generator& generator) {
    return typeid(generator) == typeid(Generator);
}

template <class Generator, class Value>
void library_fill(Generator& generator, std::span<Value> values) {
    if (!is_exactly(generator)) return generator.RandomGenerator::fill(values);
    detail::fill_from_shared_state(generator, values);
}
template <class Generator, class Engine, class Value>
void library_fill(Generator& generator, Engine& engine, std::span<Value> values) {
    if (!is_exactly(generator)) return generator.RandomGenerator::fill(engine, values);
    detail::fill_from_engine(generator, engine, values);
}

// The constant generator's fill draws nothing.
template <class Value>
void constant_fill(ConstantGenerator& generator, std::span<Value> values) {
    for (Value& v : values) v = detail::rounded<Value>(widen(generator.value));
}

}  // namespace

void UniformGenerator::fill(std::span<float> values) {
    library_fill(*this, values);
}
void UniformGenerator::fill(LehmerEngine& engine, std::span<float> values) {
    library_fill(*this, engine, values);
}
void UniformGenerator::fill(std::span<double> values) {
    library_fill(*this, values);
}
void UniformGenerator::fill(LehmerEngine& engine, std::span<double> values) {
    library_fill(*this, engine, values);
}
void UniformGenerator::fill(PhiloxEngine& engine, std::span<float> values) {
    library_fill(*this, engine, values);
}
void UniformGenerator::fill(PhiloxEngine& engine, std::span<double> values) {
    library_fill(*this, engine, values);
}
void ExponentialGenerator::fill(std::span<float> values) {
    library_fill(*this, values);
}
void ExponentialGenerator::fill(LehmerEngine& engine, std::span<float> values) {
    library_fill(*this, engine, values);
}
void ExponentialGenerator::fill(std::span<double> values) {
    library_fill(*this, values);
}
void ExponentialGenerator::fill(LehmerEngine& engine, std::span<double> values) {
    library_fill(*this, engine, values);
}
void ExponentialGenerator::fill(PhiloxEngine& engine, std::span<float> values) {
    library_fill(*this, engine, values);
}
void ExponentialGenerator::fill(PhiloxEngine& engine, std::span<double> values) {
    library_fill(*this, engine, values);
}
void NormalGenerator::fill(std::span<float> values) {
    library_fill(*this, values);
}
void NormalGenerator::fill(LehmerEngine& engine, std::span<float> values) {
    library_fill(*this, engine, values);
}
void NormalGenerator::fill(std::span<double> values) {
    library_fill(*this, values);
}
void NormalGenerator::fill(LehmerEngine& engine, std::span<double> values) {
    library_fill(*this, engine, values);
}
void NormalGenerator::fill(PhiloxEngine& engine, std::span<float> values) {
    library_fill(*this, engine, values);
}
void NormalGenerator::fill(PhiloxEngine& engine, std::span<double> values) {
    library_fill(*this, engine, values);
}
void ErlangGenerator::fill(std::span<float> values) {
    library_fill(*this, values);
}
void ErlangGenerator::fill(LehmerEngine& engine, std::span<float> values) {
    library_fill(*this, engine, values);
}
void ErlangGenerator::fill(std::span<double> values) {
    library_fill(*this, values);
}
void ErlangGenerator::fill(LehmerEngine& engine, std::span<double> values) {
    library_fill(*this, engine, values);
}
void ErlangGenerator::fill(PhiloxEngine& engine, std::span<float> values) {
    library_fill(*this, engine, values);
}
void ErlangGenerator::fill(PhiloxEngine& engine, std::span<double> values) {
    library_fill(*this, engine, values);
}
void ConstantGenerator::fill(std::span<float> values) {
    if (!is_exactly(*this)) return RandomGenerator::fill(values);
    constant_fill(*this, values);
}
void ConstantGenerator::fill(LehmerEngine& engine, std::span<float> values) {
    if (!is_exactly(*this)) return RandomGenerator::fill(engine, values);
    constant_fill(*this, values);
}
void ConstantGenerator::fill(std::span<double> values) {
    if (!is_exactly(*this)) return RandomGenerator::fill(values);
    constant_fill(*this, values);
}
void ConstantGenerator::fill(LehmerEngine& engine, std::span<double> values) {
    if (!is_exactly(*this)) return RandomGenerator::fill(engine, values);
    constant_fill(*this, values);
}
void ConstantGenerator::fill(PhiloxEngine& engine, std::span<float> values) {
    if (!is_exactly(*this)) return RandomGenerator::fill(engine, values);
    constant_fill(*this, values);
}
void ConstantGenerator::fill(PhiloxEngine& engine, std::span<double> values) {
    if (!is_exactly(*this)) return RandomGenerator::fill(engine, values);
    constant_fill(*this, values);
}

}  // namespace kalmir

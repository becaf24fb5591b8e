// SPDX-License-Identifier: MIT
#include "random/lehmer_engine.h"

#include <cstddef>
#include <istream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>

#include "random/internal/decimal_fields.h"

namespace kalmir {

namespace {

using detail::multiply_modulo;
using detail::power_modulo;

// The discrete logarithm's tables, for the prime powers Q of the period
// 2^31 - 2 = 2 * 3^2 * 7 * 11 * 31 * 151 * 331, the order of 7^5: the Q powers
// of the element g^((2^31 - 2) / Q) of order Q (g = 7^5), one run after
// another, and each Q's coefficient of the Chinese remainder theorem, 1
// modulo Q and 0 modulo the others.
constexpr std::uint64_t lehmer_order = LehmerEngine::period;
constexpr std::uint32_t period_prime_powers[] = {2, 9, 7, 11, 31, 151, 331};
constexpr std::size_t logarithm_table_size = 2 + 9 + 7 + 11 + 31 + 151 + 331;

struct LogarithmTables {
    std::uint32_t powers[logarithm_table_size];
    std::uint64_t coefficients[std::size(period_prime_powers)];
};

constexpr LogarithmTables make_logarithm_tables() {
    LogarithmTables tables{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < std::size(period_prime_powers); ++i) {
        const std::uint64_t prime_power = period_prime_powers[i];
        const std::uint64_t cofactor = lehmer_order / prime_power;
        const std::uint32_t root = power_modulo(lehmer_multiplier, cofactor);
        std::uint32_t power = 1;
        for (std::uint64_t j = 0; j < prime_power; ++j) {
            tables.powers[at++] = power;
            power = multiply_modulo(power, root);
        }
        std::uint64_t inverse = 1;  // of the cofactor, modulo the prime power
        while (cofactor % prime_power * inverse % prime_power != 1) ++inverse;
        tables.coefficients[i] = cofactor * inverse % lehmer_order;
    }
    return tables;
}

constexpr LogarithmTables logarithm_tables = make_logarithm_tables();

// The x from 0 to 2^31 - 3 with (7^5)^x = target, by Pohlig-Hellman: for each
// prime power Q, target^((2^31 - 2) / Q) is the (x mod Q)-th power of the
// element of order Q, found in its table (331 entries at the most); the
// residues are then joined by the Chinese remainder theorem.
std::uint64_t discrete_logarithm(std::uint32_t target) {
    std::uint64_t x = 0;
    const std::uint32_t* powers = logarithm_tables.powers;
    for (std::size_t i = 0; i < std::size(period_prime_powers); ++i) {
        const std::uint32_t prime_power = period_prime_powers[i];
        const std::uint32_t image = power_modulo(target, lehmer_order / prime_power);
        std::uint64_t residue = 0;
        while (powers[residue] != image) ++residue;
        x = (x + residue * logarithm_tables.coefficients[i]) % lehmer_order;
        powers += prime_power;
    }
    return x;
}

}  // namespace

std::uint64_t operator-(const LehmerEngine& to, const LehmerEngine& from) noexcept {
    // to = from * g^d, so g^d = to / from, the inverse being from^(p - 2).
    return discrete_logarithm(multiply_modulo(to.state(), power_modulo(from.state(), lehmer_modulus - 2u)));
}

constinit thread_local detail::LentSource* detail::lent_source = nullptr;

extended RandomGenerator::next(LehmerEngine& engine) {
    // next() on a copy of the engine's state, lent to this thread only; the
    // guard ends the loan however next() ends (an exception of a caller's own
    // next() included), the engine then holding the state next() reached. An
    // earlier loan of the thread (a caller's next() that draws from an engine
    // itself) comes back after.
    class Lend {
    public:
        explicit Lend(LehmerEngine& engine) noexcept
            : engine_(engine), source_{engine.state(), nullptr}, kept_(detail::lent_source) {
            detail::lent_source = &source_;
        }
        ~Lend() {
            detail::lent_source = kept_;
            engine_.seed(source_.state);
        }
        Lend(const Lend&) = delete;
        Lend& operator=(const Lend&) = delete;

    private:
        LehmerEngine& engine_;
        detail::LentSource source_;
        detail::LentSource* kept_;
    };
    const Lend lend(engine);
    return next();
}

void LehmerEngine::discard(unsigned long long count) noexcept {
    // n steps multiply the state by 7^(5n); the powers repeat with the period
    // 2^31 - 2, so the exponent is taken modulo it first.
    state_ = multiply_modulo(power_modulo(lehmer_multiplier, count % period), state_);
}

std::ostream& operator<<(std::ostream& out, const LehmerEngine& engine) {
    const std::ios_base::fmtflags flags = out.flags(std::ios_base::dec | std::ios_base::left);
    const char fill = out.fill(' ');
    detail::write_digits(out, engine.state());
    out.flags(flags);
    out.fill(fill);
    return out;
}

std::istream& operator>>(std::istream& in, LehmerEngine& engine) {
    const std::istream::sentry sentry(in);  // skips white space where the stream does
    if (!sentry) return in;
    std::uint64_t value = 0;
    if (!detail::read_digits(in, LehmerEngine::max(), value) || value == 0) {
        in.setstate(std::ios_base::failbit);
        return in;
    }
    engine.seed(value);  // 1 to 2^31 - 2: kept as it is
    return in;
}

LehmerEngine replication_engine(std::uint64_t base_seed, std::uint64_t index, std::uint64_t stream_length) {
    if (stream_length == 0) {
        throw std::invalid_argument("kalmir::replication_engine: the stream length is 0");
    }
    // (index + 1) * stream_length <= period, without overflow.
    if (index >= LehmerEngine::period / stream_length) {
        throw std::out_of_range("kalmir::replication_engine: replication " + std::to_string(index) + " of " +
                                std::to_string(stream_length) +
                                " draws runs past the period of 2147483646 draws");
    }
    LehmerEngine engine(base_seed);
    engine.discard(index * stream_length);
    return engine;
}

}  // namespace kalmir

namespace kalmir {

ReplicationEngine::ReplicationEngine(std::uint64_t base_seed, std::uint64_t index,
                                     std::uint64_t stream_length)
    : engine_(replication_engine(base_seed, index, stream_length)), index_(index), length_(stream_length) {}

extended RandomGenerator::next(ReplicationEngine& replication) {
    return replication.draw(*this);
}

LehmerEngine ReplicationEngine::start() const noexcept {
    // used_ <= length_ < period: the period's complement of used_ steps on.
    LehmerEngine start = engine_;
    start.discard(LehmerEngine::period - used_);
    return start;
}

void ReplicationEngine::overrun(std::uint64_t refused_draws) const {
    throw std::out_of_range("kalmir::ReplicationEngine: replication " + std::to_string(index_) +
                            ", of length " + std::to_string(length_) + " draws, " + std::to_string(used_) +
                            " draws made: refused a variate that took " + std::to_string(refused_draws) +
                            (refused_draws == 1 ? " draw" : " draws"));
}

void ReplicationEngine::overrun_fill(std::size_t values) const {
    throw std::out_of_range("kalmir::ReplicationEngine: replication " + std::to_string(index_) +
                            ", of length " + std::to_string(length_) + " draws, " + std::to_string(used_) +
                            " draws made: refused a fill of " + std::to_string(values) +
                            " values, which would take more than the " + std::to_string(length_ - used_) +
                            " draws left");
}

ReplicationEngine::result_type ReplicationEngine::operator()() {
    if (used_ == length_) overrun(1);
    ++used_;
    return engine_();
}

extended ReplicationEngine::draw(RandomGenerator& generator) {
    // The variate is drawn from a copy, which becomes the engine only once
    // it is known to keep to the length: however the generator's call ends,
    // the engine and used_ stay in step.
    LehmerEngine drawn = engine_;
    const extended variate = generator.next(drawn);
    // The draws the variate took: steps from the state before, up to one past
    // what is left.
    const std::uint64_t left = length_ - used_;
    LehmerEngine walk = engine_;
    std::uint64_t draws = 0;
    while (walk != drawn) {
        if (draws == left) overrun(drawn - engine_);
        walk();
        ++draws;
    }
    engine_ = drawn;
    used_ += draws;
    return variate;
}

std::ostream& operator<<(std::ostream& out, const ReplicationEngine& replication) {
    const std::uint64_t fields[4] = {replication.start().state(), replication.index(), replication.length(),
                                     replication.used()};
    detail::write_fields(out, fields);
    return out;
}

std::istream& operator>>(std::istream& in, ReplicationEngine& replication) {
    std::uint64_t fields[4] = {};  // start, index, length, used
    if (!detail::read_fields(in, fields, LehmerEngine::period)) return in;
    const auto [start, index, length, used] = fields;
    // The constructor's rule: (index + 1) * length <= period.
    if (start == 0 || start > LehmerEngine::max() || length == 0 || index >= LehmerEngine::period / length ||
        used > length) {
        in.setstate(std::ios_base::failbit);
        return in;
    }
    LehmerEngine engine(start);
    engine.discard(used);
    replication.engine_ = engine;
    replication.index_ = index;
    replication.length_ = length;
    replication.used_ = used;
    return in;
}

namespace {

// The draws from `from` to `to`: a walk of the steps while they are few, the
// distance (a few microseconds) beyond.
std::uint64_t draws_between(const LehmerEngine& from, const LehmerEngine& to) {
    constexpr std::uint64_t walked = 2048;
    LehmerEngine walk = from;
    for (std::uint64_t draws = 0; draws < walked; ++draws) {
        if (walk == to) return draws;
        walk();
    }
    return to - from;
}

// Fills values from the engine in runs, counting each run's draws, which the
// distance gives modulo the period: a run is sized to take about 2^24 draws,
// far below it. Returns the draws, or, as soon as they pass `left`, a count
// above it.
template <class Value>
std::uint64_t counted_fill(RandomGenerator& generator, LehmerEngine& engine, std::span<Value> values,
                           std::uint64_t left) {
    constexpr std::size_t longest_run = std::size_t{1} << 20;
    constexpr std::uint64_t run_draws = std::uint64_t{1} << 24;
    std::uint64_t draws = 0;
    std::size_t run = 4096;
    for (std::size_t at = 0; at < values.size();) {
        const std::size_t count = values.size() - at < run ? values.size() - at : run;
        const LehmerEngine before = engine;
        generator.fill(engine, values.subspan(at, count));
        const std::uint64_t taken = draws_between(before, engine);
        draws += taken;
        if (draws > left) return draws;
        at += count;
        const std::uint64_t sized = taken == 0 ? longest_run : count * run_draws / taken;
        run = sized < 1 ? 1 : sized > longest_run ? longest_run : static_cast<std::size_t>(sized);
    }
    return draws;
}

// A fill that throws (a caller's generator may) leaves the engine too as it
// was before the call.
template <class Value>
std::uint64_t counted_fill_or_restore(RandomGenerator& generator, LehmerEngine& engine,
                                      std::span<Value> values, std::uint64_t left) {
    const LehmerEngine before = engine;
    try {
        const std::uint64_t draws = counted_fill(generator, engine, values, left);
        if (draws > left) engine = before;
        return draws;
    } catch (...) {
        engine = before;
        throw;
    }
}

}  // namespace

void ReplicationEngine::fill(RandomGenerator& generator, std::span<float> values) {
    const std::uint64_t draws = counted_fill_or_restore(generator, engine_, values, length_ - used_);
    if (draws > length_ - used_) overrun_fill(values.size());
    used_ += draws;
}

void ReplicationEngine::fill(RandomGenerator& generator, std::span<double> values) {
    const std::uint64_t draws = counted_fill_or_restore(generator, engine_, values, length_ - used_);
    if (draws > length_ - used_) overrun_fill(values.size());
    used_ += draws;
}

}  // namespace kalmir

// SPDX-License-Identifier: MIT
// A Lehmer state of the caller's own: the uniform source's step (modulus
// 2^31 - 1, multiplier 7^5) on a state that belongs to one object, as a C++
// random number engine. It gives the values of std::minstd_rand0 seeded alike,
// and every generator of the family draws from it with next(engine), giving
// the variates it gives from the shared state started at the engine's state.
//
//   kalmir::LehmerEngine engine(42);            // std::minstd_rand0(42)'s stream
//   kalmir::ExponentialGenerator exponential(10.0f);
//   const kalmir::extended x = exponential.next(engine);
//   engine.discard(1'000'000);                  // O(log n) steps
//   std::uint64_t d = engine - LehmerEngine(42); // draws from one to the other
//   kalmir::RandomGenerator& any = exponential;
//   any.next(engine);                           // virtual: the exponential
//   std::cout << engine;                        // the decimal state
//
// Threads: RandomGenerator::shared_seed is one unsynchronised variable, so
// two threads that draw through next() or unit_draw() race. An engine is an
// ordinary value: engines used one per thread, each with generators of its
// thread or drawn through next(engine) of generators no thread changes, are
// free of races, a caller's class that overrides only next() included (its
// engine draw lends the engine's state to the calling thread alone).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <type_traits>

#include "export.h"
#include "random_generator.h"

namespace kalmir {

namespace detail {

// What the engine takes as a seed sequence: neither a number nor an engine
// (which the copy constructor takes).
template <class T>
concept seed_sequence_of_engine =
    !std::is_convertible_v<T&, std::uint64_t> && !std::is_same_v<std::remove_cv_t<T>, LehmerEngine>;

}  // namespace detail

class KALMIR_EXPORT LehmerEngine {
public:
    using result_type = std::uint32_t;

    static constexpr result_type multiplier = lehmer_multiplier;
    static constexpr result_type increment = 0u;
    static constexpr result_type modulus = lehmer_modulus;
    static constexpr result_type default_seed = 1u;
    // The number of states before they repeat: every engine runs through all
    // 2^31 - 2 states from 1 to 2^31 - 2.
    static constexpr std::uint64_t period = lehmer_modulus - 1u;

    static constexpr result_type min() { return 1u; }
    static constexpr result_type max() { return lehmer_modulus - 1u; }

    LehmerEngine() noexcept : state_(default_seed) {}
    // The rule of std::linear_congruential_engine: the state is value modulo
    // 2^31 - 1, or 1 where that is 0.
    explicit LehmerEngine(std::uint64_t value) noexcept : state_(state_for_seed(value)) {}
    // The state std::minstd_rand0 takes from a seed sequence: of four 32-bit
    // values the sequence generates, the fourth modulo 2^31 - 1, or 1 for 0.
    template <detail::seed_sequence_of_engine SeedSequence>
    explicit LehmerEngine(SeedSequence& sequence) : state_(state_for_sequence(sequence)) {}

    void seed() noexcept { state_ = default_seed; }
    void seed(std::uint64_t value) noexcept { state_ = state_for_seed(value); }
    template <detail::seed_sequence_of_engine SeedSequence>
    void seed(SeedSequence& sequence) {
        state_ = state_for_sequence(sequence);
    }

    // The next state, 1 to 2^31 - 2.
    result_type operator()() noexcept {
        state_ = detail::next_lehmer_state(state_);
        return state_;
    }

    // As many calls of operator() as count, in one modular squaring for each
    // bit of count modulo the period, one product for each bit set and one
    // product with the state (a power of 7^5 modulo 2^31 - 1): 44 modular
    // multiplications for 10^9, never more than 63.
    void discard(unsigned long long count) noexcept;

    // The current state, the value the last call of operator() returned (or
    // the seeded one): 1 to 2^31 - 2. LehmerEngine(engine.state()) is equal
    // to engine, and so is RandomGenerator::shared_seed = engine.state() as a
    // start of the shared source.
    result_type state() const noexcept { return state_; }

    friend bool operator==(const LehmerEngine&, const LehmerEngine&) = default;

    // The distance, as pcg-cpp's engines give it: how many draws lead from
    // `from` to `to`, the d from 0 to period - 1 with from.discard(d) == to.
    // A discrete logarithm to the base 7^5 (Pohlig-Hellman over
    // 2^31 - 2 = 2 * 3^2 * 7 * 11 * 31 * 151 * 331), a few microseconds for
    // any two states. As the states repeat after period draws, a count of
    // draws is known only modulo period.
    friend KALMIR_EXPORT std::uint64_t operator-(const LehmerEngine& to, const LehmerEngine& from) noexcept;

private:
    static result_type state_for_seed(std::uint64_t value) noexcept {
        return detail::lehmer_state_for_seed(value);
    }
    template <class SeedSequence>
    static result_type state_for_sequence(SeedSequence& sequence) {
        std::uint_least32_t values[4];
        sequence.generate(values, values + 4);
        return state_for_seed(values[3] & 0xFFFFFFFFu);
    }

    result_type state_;
};

// The text form of std::minstd_rand0: the state in decimal, so that states
// pass between the two. The writer sets the stream's flags to decimal, left
// adjusted with a space fill, for the write only. Digits only, whatever
// locale the stream has: a locale that groups digits changes nothing.
KALMIR_EXPORT std::ostream& operator<<(std::ostream& out, const LehmerEngine& engine);

// Reads a state in that form: optional white space (where the stream skips
// it), decimal digits, then white space or the end of the input. Each reads
// what the other writes; on other texts the two differ: libstdc++'s
// std::minstd_rand0 reads with skipws cleared, refusing " 42", and takes 42
// from "42x", which this refuses. A text that
// is not such a number (no digit, a sign, a character that follows the digits
// directly), a number of 0 or of 2^31 - 1 or more sets failbit and leaves the
// engine unchanged; what was read is not put back. The stream's locale
// decides only what is white space.
KALMIR_EXPORT std::istream& operator>>(std::istream& in, LehmerEngine& engine);

// Replication `index` of a run made of replications of stream_length draws
// each: LehmerEngine(base_seed) advanced by index * stream_length draws, so
// that replications 0, 1, ... draw disjoint stretches of the one sequence,
// wherever they run (threads, or separate processes given only the index).
// A length counts unit draws (states), not variates: see ReplicationEngine
// below for what each generator takes, and for a replication that checks it
// keeps to its length.
//
// The sequence has LehmerEngine::period = 2^31 - 2 draws in all, which the
// replications share: (index + 1) * stream_length must not exceed it (for
// example 128 replications of 2^24 - 1 draws, or 127 of 2^24: 128 of 2^24
// would be 2 draws too many). Throws
// std::invalid_argument for a stream_length of 0 and std::out_of_range where
// replication `index` would run past the period, into replication 0's draws.
KALMIR_EXPORT LehmerEngine replication_engine(std::uint64_t base_seed, std::uint64_t index,
                                              std::uint64_t stream_length);

// A replication that keeps to its length: replication_engine's engine, with
// the count of draws made, for a run that would rather stop than draw into
// the next replication's stretch.
//
//   kalmir::ReplicationEngine replication(seed, index, 1u << 20);
//   kalmir::NormalGenerator normal(0.0f, 1.0f);
//   for (;;) sum += replication.draw(normal);   // std::out_of_range at the
//                                               // variate that would run past
//
// A length counts unit draws (states), not variates: a variate takes on
// average 1 of them from the uniform and the exponential generator, order
// from the Erlang generator, 8 / pi ~ 2.546 from the normal generator (two a
// point, a point kept with probability pi / 4) and none from the constant
// one. A plain LehmerEngine stays as fast as it is and checks nothing; a run
// on one finds out afterwards whether it kept to its length with the
// distance: engine - replication_engine(seed, index, length) <= length.
class KALMIR_EXPORT ReplicationEngine {
public:
    using result_type = LehmerEngine::result_type;
    static constexpr result_type min() { return LehmerEngine::min(); }
    static constexpr result_type max() { return LehmerEngine::max(); }

    // Throws as replication_engine does.
    ReplicationEngine(std::uint64_t base_seed, std::uint64_t index, std::uint64_t stream_length);

    // One draw, as LehmerEngine's; throws std::out_of_range, the engine
    // unchanged, where it would be draw stream_length + 1.
    result_type operator()();

    // One variate of the generator (through its virtual next(engine), so any
    // generator of the family, a caller's own included); throws
    // std::out_of_range where the variate would take a draw past the length,
    // the variate dropped and the engine left where it was before it. The
    // variate is drawn from a copy of the engine, so a generator that throws
    // leaves the replication as it was (engine and used()) and its exception
    // passes on. The check steps a copy of the state once a draw the variate
    // took. generator.next(replication) is the same call.
    extended draw(RandomGenerator& generator);

    // values[i] is the i-th of values.size() successive draw(generator)
    // calls, rounded once to the span's type, as generator.fill(engine,
    // values) gives it; the draws are counted as draw counts them. All or
    // nothing: where the whole fill would take a draw past the length it
    // throws std::out_of_range, the replication (its engine and used())
    // left as it was before the call and the contents of values unspecified.
    void fill(RandomGenerator& generator, std::span<float> values);
    void fill(RandomGenerator& generator, std::span<double> values);

    std::uint64_t used() const noexcept { return used_; }  // draws made
    std::uint64_t length() const noexcept { return length_; }
    std::uint64_t index() const noexcept { return index_; }
    const LehmerEngine& engine() const noexcept { return engine_; }
    // Where the replication started: replication_engine(base_seed, index,
    // stream_length), the engine used() draws back.
    LehmerEngine start() const noexcept;

    // The same start, index, length and draws made (and so the same engine).
    friend bool operator==(const ReplicationEngine&, const ReplicationEngine&) = default;

private:
    // The message names the replication, its length, the draws made and the
    // draws the refused variate took.
    [[noreturn]] void overrun(std::uint64_t refused_draws) const;
    [[noreturn]] void overrun_fill(std::size_t values) const;

    friend KALMIR_EXPORT std::istream& operator>>(std::istream& in, ReplicationEngine& replication);

    LehmerEngine engine_;
    std::uint64_t index_;
    std::uint64_t length_;
    std::uint64_t used_ = 0;
};

// The whole state of a replication, for a checkpoint: its start's state,
// index, length and draws made, four decimals (digits only, under any locale)
// with one space between, as "1043618065 3 1000 17". The field width is
// not used, and is reset to 0.
KALMIR_EXPORT std::ostream& operator<<(std::ostream& out, const ReplicationEngine& replication);

// Reads that form, as strictly as a LehmerEngine's state: each number as
// that reader takes one (digits only, then white space or the end of the
// input), white space between them. A start outside 1 to 2^31 - 2, a length
// of 0, a replication that would run past the period (as the constructor
// refuses), more draws made than the length, or any other text sets failbit
// and leaves the replication unchanged; what was read is not put back.
KALMIR_EXPORT std::istream& operator>>(std::istream& in, ReplicationEngine& replication);

}  // namespace kalmir

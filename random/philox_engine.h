// SPDX-License-Identifier: MIT
// A counter-based source beside the Lehmer one: Philox4x64-10 (Salmon,
// Moraes, Dror and Shaw, "Parallel random numbers: as easy as 1, 2, 3",
// SC11), a 128-bit key and a 256-bit counter, as a C++ random number engine.
// Its values are those of numpy's numpy.random.Philox(key=..., counter=...)
// (random_raw) for the same key and counter: before each block of four values
// the counter steps on by one, and the block is the Philox bijection of the
// counter under the key, its four words returned in order.
//
//   kalmir::PhiloxEngine engine(42);          // numpy.random.Philox(key=42)
//   std::uint64_t raw = engine();             // 64 random bits
//   engine.discard(1'000'000'000'000);        // O(1): counter arithmetic
//   std::uint64_t d = engine - kalmir::PhiloxEngine(42);   // draws from one to the other
//   kalmir::extended u = kalmir::unit_draw_of_raw(raw);    // the unit draw, in (0, 1)
//   std::cout << engine;                      // key, counter, position
//
// Threads: an engine is an ordinary value, one per thread.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <type_traits>

#include "export.h"
#include "precision.h"

namespace kalmir {

class PhiloxEngine;
class RandomGenerator;

namespace detail {

// What the engine takes as a seed sequence: a type with the seed sequence's
// generate, neither a number, a key nor an engine.
template <class T>
concept philox_seed_sequence =
    !std::is_convertible_v<T&, std::uint64_t> && !std::is_same_v<std::remove_cv_t<T>, PhiloxEngine> &&
    requires(T & sequence, std::uint_least32_t* values) {
    sequence.generate(values, values);
};

}  // namespace detail

// The unit draw of a raw value, the rule every generator drawing from a
// PhiloxEngine follows: the raw value's top 63 bits with the lowest of them
// set, an odd numerator from 1 to 2^63 - 1, over 2^63:
//
//   u = ((raw >> 1) | 1) * 2^-63,   2^-63 <= u <= 1 - 2^-63
//
// never 0 or 1, and exact in the extended format (63 significant bits at
// most, of its 64). The values are spaced 2^-62 apart, symmetric about 1/2
// (the numerators of raw and of ~raw add up to 2^63); two raw values that
// differ only in their lowest bit give the same u.
constexpr std::uint64_t unit_numerator_of_raw(std::uint64_t raw) noexcept {
    return (raw >> 1) | 1u;
}

constexpr extended unit_draw_of_raw(std::uint64_t raw) noexcept {
    const std::uint64_t numerator = unit_numerator_of_raw(raw);
#if KALMIR_EXTENDED_IN_SOFTWARE
    // The x87 fields of numerator * 2^-63, built directly (no rounding can
    // occur): the significand normalised to bit 63, the exponent lowered by
    // the shift. The numerator is below 2^63, so the shift is 1 or more.
    const int shift = std::countl_zero(numerator);
    return extended::from_bits(static_cast<std::uint16_t>(16383 - shift), numerator << shift);
#else
    return static_cast<extended>(numerator) * 0x1p-63L;  // both exact
#endif
}

class KALMIR_EXPORT PhiloxEngine {
public:
    using result_type = std::uint64_t;
    // The key, low word first: key_type{k0, k1} is numpy's key k0 + k1 * 2^64.
    using key_type = std::array<std::uint64_t, 2>;
    // A counter, low word first: counter_type{c0, c1, c2, c3} is numpy's
    // counter c0 + c1 * 2^64 + c2 * 2^128 + c3 * 2^192. It steps modulo 2^256.
    using counter_type = std::array<std::uint64_t, 4>;

    static constexpr std::uint64_t multipliers[2] = {0xD2E7470EE14C6C93u, 0xCA5A826395121157u};
    static constexpr std::uint64_t weyl_keys[2] = {0x9E3779B97F4A7C15u, 0xBB67AE8584CAA73Bu};
    static constexpr int rounds = 10;
    static constexpr std::uint64_t default_seed = 0u;
    // Values in a block: one counter value gives four.
    static constexpr unsigned block_size = 4;

    static constexpr result_type min() { return 0u; }
    static constexpr result_type max() { return ~result_type{0}; }

    // Philox4x64-10 itself: the block of a counter under a key, ten rounds,
    // the key stepping by weyl_keys between them. A bijection of the
    // counters for each key.
    static counter_type block(const counter_type& counter, const key_type& key) noexcept;

    // Key {0, 0}, counter 0: numpy's Philox(key=0).
    PhiloxEngine() noexcept : PhiloxEngine(key_type{default_seed, 0u}) {}
    // Key {value, 0}, counter 0: numpy's Philox(key=value), for every 64-bit
    // value (numpy's Philox(seed) or Philox(value) instead derives the key
    // from the seed by its SeedSequence; see the seed sequence below).
    explicit PhiloxEngine(std::uint64_t value) noexcept : PhiloxEngine(key_type{value, 0u}) {}
    // Any key and counter: numpy's Philox(key=k, counter=c). The first block
    // drawn is that of counter + 1 (modulo 2^256), as numpy's is.
    explicit PhiloxEngine(const key_type& key, const counter_type& counter = {}) noexcept
        : key_(key), counter_(counter) {}
    // The key of four 32-bit values the sequence generates, v0 + v1 * 2^32 +
    // v2 * 2^64 + v3 * 2^96, and counter 0: numpy's Philox(seed=sequence)
    // where the sequence generates what numpy's SeedSequence generates (numpy
    // takes its key as generate_state(2, uint64), the same four words).
    template <detail::philox_seed_sequence SeedSequence>
    explicit PhiloxEngine(SeedSequence& sequence) : PhiloxEngine(key_for_sequence(sequence)) {}

    void seed() noexcept { *this = PhiloxEngine(); }
    void seed(std::uint64_t value) noexcept { *this = PhiloxEngine(value); }
    void seed(const key_type& key, const counter_type& counter = {}) noexcept {
        *this = PhiloxEngine(key, counter);
    }
    template <detail::philox_seed_sequence SeedSequence>
    void seed(SeedSequence& sequence) {
        *this = PhiloxEngine(key_for_sequence(sequence));
    }

    // The next value: the block's next word, or, after its fourth, the first
    // of the next counter's block.
    result_type operator()() noexcept {
        if (__builtin_expect(position_ == block_size, 0)) next_block();
        return block_[position_++];
    }

    // values[i] is the i-th of values.size() successive calls of
    // operator(), and the engine is left where they leave it. The blocks are
    // computed four at a time, whose rounds overlap: faster a value than
    // the calls, for arrays of more than a few blocks.
    void fill(std::span<result_type> values) noexcept;

    // As many calls of operator() as count, in O(1): the counter steps on by
    // the blocks passed, and one block is computed where the new position
    // lies inside one.
    void discard(unsigned long long count) noexcept;

    const key_type& key() const noexcept { return key_; }
    // The counter of the block drawn from last (the seeded counter before
    // the first draw).
    const counter_type& counter() const noexcept { return counter_; }
    // The values of that block drawn, 1 to 4; 4 right after seeding, so
    // that the next draw takes the next counter's block (numpy's buffer_pos).
    unsigned position() const noexcept { return position_; }

    // The same key, counter and position, and so the same values from here on.
    friend bool operator==(const PhiloxEngine& a, const PhiloxEngine& b) noexcept {
        return a.key_ == b.key_ && a.counter_ == b.counter_ && a.position_ == b.position_;
    }

    // The distance: how many draws lead from `from` to `to`, the d with
    // from.discard(d) == to, for two engines of the same key. The draws of
    // one key are one cycle of 2^258 (2^256 counters, four values each), on
    // which `to` lies some number of draws from 0 to 2^258 - 1 ahead of
    // `from`; where that is more than a discard can take (2^64 - 1, as when
    // `to` lies behind `from`) this throws std::out_of_range, and for engines
    // of different keys (other streams altogether) std::invalid_argument.
    friend KALMIR_EXPORT std::uint64_t operator-(const PhiloxEngine& to, const PhiloxEngine& from);

private:
    template <class SeedSequence>
    static key_type key_for_sequence(SeedSequence& sequence) {
        std::uint_least32_t values[4];
        sequence.generate(values, values + 4);
        const auto word = [&](int i) { return std::uint64_t{values[i] & 0xFFFFFFFFu}; };
        return {word(0) | word(1) << 32, word(2) | word(3) << 32};
    }

    // The counter steps on by one and its block becomes the current one.
    void next_block() noexcept;

    friend KALMIR_EXPORT std::istream& operator>>(std::istream& in, PhiloxEngine& engine);

    key_type key_;
    counter_type counter_;
    // block(counter_, key_) wherever position_ < 4; zeros before the first.
    counter_type block_{};
    unsigned position_ = block_size;
};

// The text form: the key's two words, the counter's four (low words first)
// and the position, seven decimals with one space between, as
// "42 0 1 0 0 0 1" (digits only, whatever the stream's locale; the field
// width is not used, and is reset to 0).
KALMIR_EXPORT std::ostream& operator<<(std::ostream& out, const PhiloxEngine& engine);

// Reads that form, as strictly as LehmerEngine's reader: optional white space
// before (where the stream skips it) and between the numbers, each decimal
// digits only and below 2^64, a position from 1 to 4, then white space or the
// end of the input. Any other text (a sign, a character straight after a
// number's digits, too few numbers, a number of 2^64 or more, a position of
// 0 or 5) sets failbit and leaves the engine unchanged; what was read is not
// put back.
KALMIR_EXPORT std::istream& operator>>(std::istream& in, PhiloxEngine& engine);

// Replication `index` of a key's stream: the engine of counter
// {0, 0, index, 0}, whose draw i comes from the block of counter
// {1 + i / 4, 0, index, 0} (i modulo 4 its word). Replication k's draws are
// addressed directly, without a discard, and no two replications share a
// block: see PhiloxReplicationEngine for why, and for a replication that
// checks it keeps to a length.
KALMIR_EXPORT PhiloxEngine philox_replication_engine(const PhiloxEngine::key_type& key,
                                                     std::uint64_t index) noexcept;
// The key {seed, 0}, as PhiloxEngine(seed) has it.
KALMIR_EXPORT PhiloxEngine philox_replication_engine(std::uint64_t seed, std::uint64_t index) noexcept;

// A replication of a Philox stream that keeps to its length, as
// ReplicationEngine does for the Lehmer source: philox_replication_engine's
// engine with the count of draws made.
//
//   kalmir::PhiloxReplicationEngine replication(seed, index, 1u << 20);
//   std::uint64_t raw = replication();   // std::out_of_range at draw 2^20 + 1
//
// No overlap, for every index and length: replication k's draw i (i from 0
// to length - 1, below 2^64) is word i mod 4 of the block of counter
// k * 2^128 + 1 + floor(i / 4). As 1 + floor(i / 4) <= 2^62 < 2^128, the
// counter's high 128 bits are k itself and its low ones lie in 1 to 2^62: two
// replications k != k' draw from counters of different high halves, so never
// from the same block. A plain engine of philox_replication_engine could draw
// 2^130 values before it reached the next replication's first counter, more
// than any program can (2^64 draws at one a nanosecond take 584 years). The
// lengths do not limit one another: any index (below 2^64) with any length.
//
// A length counts raw draws (64-bit values, one a unit draw), not variates.
class KALMIR_EXPORT PhiloxReplicationEngine {
public:
    using result_type = PhiloxEngine::result_type;
    static constexpr result_type min() { return PhiloxEngine::min(); }
    static constexpr result_type max() { return PhiloxEngine::max(); }

    // Throws std::invalid_argument for a stream_length of 0.
    PhiloxReplicationEngine(const PhiloxEngine::key_type& key, std::uint64_t index,
                            std::uint64_t stream_length);
    PhiloxReplicationEngine(std::uint64_t seed, std::uint64_t index, std::uint64_t stream_length);

    // One draw, as PhiloxEngine's; throws std::out_of_range, the engine
    // unchanged, where it would be draw stream_length + 1.
    result_type operator()();

    // One variate of the generator (through its virtual next(PhiloxEngine&),
    // so any generator of the family, a caller's own included), as
    // ReplicationEngine::draw: std::out_of_range where the variate would take
    // a draw past the length, the variate dropped and the replication left as
    // it was (it is drawn from a copy of the engine, so a generator that
    // throws leaves it as it was too). generator.next(replication) is the
    // same call. The draws a variate took are the engines' distance, O(1).
    extended draw(RandomGenerator& generator);

    // values[i] is the i-th of values.size() successive draw(generator)
    // calls, rounded once to the span's type, as generator.fill(engine,
    // values) gives it. All or nothing: where the whole fill would take a
    // draw past the length it throws std::out_of_range, the replication
    // left as it was before the call and the contents of values unspecified.
    void fill(RandomGenerator& generator, std::span<float> values);
    void fill(RandomGenerator& generator, std::span<double> values);

    std::uint64_t used() const noexcept { return used_; }  // draws made
    std::uint64_t length() const noexcept { return length_; }
    std::uint64_t index() const noexcept { return index_; }
    const PhiloxEngine::key_type& key() const noexcept { return engine_.key(); }
    const PhiloxEngine& engine() const noexcept { return engine_; }
    // Where the replication started: philox_replication_engine(key, index),
    // the engine used() draws back.
    PhiloxEngine start() const noexcept { return philox_replication_engine(engine_.key(), index_); }

    // The same key, index, length and draws made (and so the same engine).
    friend bool operator==(const PhiloxReplicationEngine&, const PhiloxReplicationEngine&) = default;

private:
    [[noreturn]] void overrun(std::uint64_t refused_draws) const;
    [[noreturn]] void overrun_fill(std::size_t values) const;
    template <class Value>
    void counted_fill(RandomGenerator& generator, std::span<Value> values);

    friend KALMIR_EXPORT std::istream& operator>>(std::istream& in, PhiloxReplicationEngine& replication);

    PhiloxEngine engine_;
    std::uint64_t index_;
    std::uint64_t length_;
    std::uint64_t used_ = 0;
};

// The whole state of a replication, for a checkpoint: the key's two words,
// the index, the length and the draws made, five decimals (digits only, under
// any locale) with one space between, as "7 0 3 1000 17". The field width is
// not used, and is reset to 0.
KALMIR_EXPORT std::ostream& operator<<(std::ostream& out, const PhiloxReplicationEngine& replication);

// Reads that form as strictly as a PhiloxEngine's: a length of 0, more draws
// made than the length, or any other text sets failbit and leaves the
// replication unchanged; what was read is not put back.
KALMIR_EXPORT std::istream& operator>>(std::istream& in, PhiloxReplicationEngine& replication);

}  // namespace kalmir

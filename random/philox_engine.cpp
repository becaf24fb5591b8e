// SPDX-License-Identifier: MIT
#include "random/philox_engine.h"

#include <charconv>
#include <cstddef>
#include <istream>
#include <limits>
#include <locale>
#include <ostream>
#include <stdexcept>
#include <string>

#include "random/internal/uint128.h"

namespace kalmir {

namespace {

// The round of Philox4x64 on each of N counters at once: the N chains of
// products do not wait for one another, so that they overlap in the
// processor. block() and fill() both compute their blocks here.
template <std::size_t N>
void blocks_of(PhiloxEngine::counter_type (&x)[N], const PhiloxEngine::key_type& key) noexcept {
    std::uint64_t k0 = key[0];
    std::uint64_t k1 = key[1];
#pragma GCC unroll 10
    for (int round = 0; round < PhiloxEngine::rounds; ++round) {
        if (round > 0) {
            k0 += PhiloxEngine::weyl_keys[0];
            k1 += PhiloxEngine::weyl_keys[1];
        }
#pragma GCC unroll 4
        for (std::size_t n = 0; n < N; ++n) {
            const detail::Uint128 p0 = detail::multiply(PhiloxEngine::multipliers[0], x[n][0]);
            const detail::Uint128 p1 = detail::multiply(PhiloxEngine::multipliers[1], x[n][2]);
            x[n] = {p1.high ^ x[n][1] ^ k0, p1.low, p0.high ^ x[n][3] ^ k1, p0.low};
        }
    }
}

}  // namespace

PhiloxEngine::counter_type PhiloxEngine::block(const counter_type& counter, const key_type& key) noexcept {
    // The round: two 64 by 64 bit products, exact (the hardware's where the
    // compiler has a 128-bit type, 32-bit halves elsewhere: the same words on
    // every target), their high halves mixed with the other two words and the
    // key, their low halves kept: (x0, x1, x2, x3) becomes
    // (hi(M1 x2) ^ x1 ^ k0, lo(M1 x2), hi(M0 x0) ^ x3 ^ k1, lo(M0 x0)).
    counter_type x[1] = {counter};
    blocks_of(x, key);
    return x[0];
}

namespace {

// counter + blocks, modulo 2^256.
void step_counter(PhiloxEngine::counter_type& counter, std::uint64_t blocks) noexcept {
    std::uint64_t carry = blocks;
    for (std::uint64_t& word : counter) {
        word += carry;
        if (word >= carry) return;  // no carry out of this word
        carry = 1;
    }
}

}  // namespace

void PhiloxEngine::next_block() noexcept {
    step_counter(counter_, 1);
    block_ = block(counter_, key_);
    position_ = 0;
}

void PhiloxEngine::fill(std::span<result_type> values) noexcept {
    std::size_t at = 0;
    const std::size_t size = values.size();
    // The rest of the current block, then four blocks at a time straight
    // into the values (the position stays at a block's end), then the last
    // blocks one by one, the engine holding the last of them.
    for (; at < size && position_ < block_size; ++at) values[at] = block_[position_++];
    constexpr std::size_t lanes = 4;
    while (size - at >= lanes * block_size) {
        counter_type x[lanes];
        for (counter_type& counter : x) {
            step_counter(counter_, 1);
            counter = counter_;
        }
        blocks_of(x, key_);
        for (const counter_type& block : x) {
            for (const std::uint64_t word : block) values[at++] = word;
        }
    }
    while (at < size) {
        next_block();
        for (; at < size && position_ < block_size; ++at) values[at] = block_[position_++];
    }
}

void PhiloxEngine::discard(unsigned long long count) noexcept {
    // The position p (1 to 4) and the counter c stand for the draw 4c + p of
    // the key's cycle; count draws on, the new position is p + count mod 4
    // brought back into 1 to 4, the blocks passed the rest.
    std::uint64_t blocks = count / block_size;
    unsigned position = position_ + static_cast<unsigned>(count % block_size);
    if (position > block_size) {
        position -= block_size;
        ++blocks;  // count / 4 < 2^62: no overflow
    }
    if (blocks != 0) {
        step_counter(counter_, blocks);
        if (position < block_size) block_ = block(counter_, key_);
    }
    position_ = position;
}

std::uint64_t operator-(const PhiloxEngine& to, const PhiloxEngine& from) {
    if (to.key() != from.key()) {
        throw std::invalid_argument("kalmir::PhiloxEngine: the distance between engines of different keys");
    }
    // 4 * (to.counter - from.counter) + (to.position - from.position), modulo
    // 2^258, in five words (the top one two bits wide); a distance below
    // 2^64 has only the low word.
    std::uint64_t difference[5] = {};
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint64_t a = to.counter()[i];
        const std::uint64_t b = from.counter()[i];
        const std::uint64_t d = a - b - borrow;
        borrow = (a < b || (a == b && borrow != 0)) ? 1 : 0;
        difference[i] = d;
    }
    difference[4] = 0u - borrow;  // the sign, extended
    // Times 4.
    for (std::size_t i = 4; i > 0; --i) difference[i] = (difference[i] << 2) | (difference[i - 1] >> 62);
    difference[0] <<= 2;
    // Plus the positions' difference, -3 to 3.
    const std::uint64_t add = to.position();
    const std::uint64_t subtract = from.position();
    std::uint64_t carry = add;
    for (std::uint64_t& word : difference) {
        word += carry;
        carry = word < carry ? 1 : 0;
        if (carry == 0) break;
    }
    borrow = subtract;
    for (std::uint64_t& word : difference) {
        const std::uint64_t before = word;
        word -= borrow;
        borrow = before < borrow ? 1 : 0;
        if (borrow == 0) break;
    }
    difference[4] &= 3u;  // modulo 2^258
    if ((difference[1] | difference[2] | difference[3] | difference[4]) != 0) {
        throw std::out_of_range(
            "kalmir::PhiloxEngine: the distance is 2^64 draws or more (or the engine subtracted lies ahead)");
    }
    return difference[0];
}

namespace {

// The decimal digits of value and nothing else, whatever the stream's locale.
void write_digits(std::ostream& out, std::uint64_t value) {
    char digits[20];
    const char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.write(digits, end - digits);
}

void write_fields(std::ostream& out, const std::uint64_t* fields, std::size_t count) {
    out.width(0);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out.put(' ');
        write_digits(out, fields[i]);
    }
}

bool is_space(std::istream& in, char c) {
    return std::use_facet<std::ctype<char>>(in.getloc()).is(std::ctype_base::space, c);
}

// Reads decimal digits into value: true where at least one digit came, the
// number is below 2^64, and the end of the input or white space (left to
// read) follows it. Stops at the first digit that makes the number too large.
bool read_digits(std::istream& in, std::uint64_t& value) {
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    value = 0;
    bool digits = false;
    for (;;) {
        const std::istream::int_type next = in.peek();
        if (std::istream::traits_type::eq_int_type(next, std::istream::traits_type::eof())) break;
        const char c = std::istream::traits_type::to_char_type(next);
        if (c < '0' || c > '9') {
            if (!is_space(in, c)) return false;
            break;
        }
        in.get();
        digits = true;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (largest - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return digits;
}

void skip_space(std::istream& in) {
    for (;;) {
        const std::istream::int_type next = in.peek();
        if (std::istream::traits_type::eq_int_type(next, std::istream::traits_type::eof())) return;
        if (!is_space(in, std::istream::traits_type::to_char_type(next))) return;
        in.get();
    }
}

// count numbers, white space before them (where the stream skips it) and
// between them; false (and failbit set) on any other text.
bool read_fields(std::istream& in, std::uint64_t* fields, std::size_t count) {
    const std::istream::sentry sentry(in);
    if (!sentry) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) skip_space(in);
        if (!read_digits(in, fields[i])) {
            in.setstate(std::ios_base::failbit);
            return false;
        }
    }
    return true;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const PhiloxEngine& engine) {
    const auto& key = engine.key();
    const auto& counter = engine.counter();
    const std::uint64_t fields[7] = {key[0],     key[1],     counter[0],       counter[1],
                                     counter[2], counter[3], engine.position()};
    write_fields(out, fields, 7);
    return out;
}

std::istream& operator>>(std::istream& in, PhiloxEngine& engine) {
    std::uint64_t fields[7] = {};
    if (!read_fields(in, fields, 7)) return in;
    if (fields[6] < 1 || fields[6] > PhiloxEngine::block_size) {
        in.setstate(std::ios_base::failbit);
        return in;
    }
    PhiloxEngine read({fields[0], fields[1]}, {fields[2], fields[3], fields[4], fields[5]});
    read.position_ = static_cast<unsigned>(fields[6]);
    if (read.position_ < PhiloxEngine::block_size)
        read.block_ = PhiloxEngine::block(read.counter_, read.key_);
    engine = read;
    return in;
}

PhiloxEngine philox_replication_engine(const PhiloxEngine::key_type& key, std::uint64_t index) noexcept {
    return PhiloxEngine(key, {0u, 0u, index, 0u});
}

PhiloxEngine philox_replication_engine(std::uint64_t seed, std::uint64_t index) noexcept {
    return philox_replication_engine(PhiloxEngine::key_type{seed, 0u}, index);
}

namespace {

std::uint64_t checked_length(std::uint64_t stream_length) {
    if (stream_length == 0) {
        throw std::invalid_argument("kalmir::PhiloxReplicationEngine: the stream length is 0");
    }
    return stream_length;
}

}  // namespace

PhiloxReplicationEngine::PhiloxReplicationEngine(const PhiloxEngine::key_type& key, std::uint64_t index,
                                                 std::uint64_t stream_length)
    : engine_(philox_replication_engine(key, index)), index_(index), length_(checked_length(stream_length)) {}

PhiloxReplicationEngine::PhiloxReplicationEngine(std::uint64_t seed, std::uint64_t index,
                                                 std::uint64_t stream_length)
    : PhiloxReplicationEngine(PhiloxEngine::key_type{seed, 0u}, index, stream_length) {}

void PhiloxReplicationEngine::overrun(std::uint64_t refused_draws) const {
    throw std::out_of_range("kalmir::PhiloxReplicationEngine: replication " + std::to_string(index_) +
                            ", of length " + std::to_string(length_) + " draws, " + std::to_string(used_) +
                            " draws made: refused a variate that took " + std::to_string(refused_draws) +
                            (refused_draws == 1 ? " draw" : " draws"));
}

PhiloxReplicationEngine::result_type PhiloxReplicationEngine::operator()() {
    if (used_ == length_) overrun(1);
    ++used_;
    return engine_();
}

std::ostream& operator<<(std::ostream& out, const PhiloxReplicationEngine& replication) {
    const std::uint64_t fields[5] = {replication.key()[0], replication.key()[1], replication.index(),
                                     replication.length(), replication.used()};
    write_fields(out, fields, 5);
    return out;
}

std::istream& operator>>(std::istream& in, PhiloxReplicationEngine& replication) {
    std::uint64_t fields[5] = {};  // key's two words, index, length, used
    if (!read_fields(in, fields, 5)) return in;
    const auto [key0, key1, index, length, used] = fields;
    if (length == 0 || used > length) {
        in.setstate(std::ios_base::failbit);
        return in;
    }
    PhiloxReplicationEngine read({key0, key1}, index, length);
    read.engine_.discard(used);
    read.used_ = used;
    replication = read;
    return in;
}

}  // namespace kalmir

// SPDX-License-Identifier: MIT
// A count from 0 to 2^31 - 1 kept as its decimal text, for the running counts
// of the progress texts: incremented in place, one addition a step, and
// written as the bytes integer_text gives for the same value.
//
// The digits sit in two 64-bit words, eight in the low word and the rest in
// the high one, the units digit in the lowest byte. A digit d is held as the
// byte d + 0xF6, so that a 9 is 0xFF and adding 1 to the word carries into the
// next digit by itself; the digits that carried are left as 0x00 and are set
// back to 0 (0xF6) by the rare carry step. Every held byte is at least 0xF6,
// so subtracting 0xC6 from each byte gives the digit's ASCII character
// without a borrow between bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../random/export.h"

namespace kalmir {

class KALMIR_EXPORT DecimalCounter {
public:
    // The most bytes write_to stores (it writes past the text's end; only
    // size() of them are the text).
    static constexpr std::size_t max_store = 16;

    // The count value, 0 <= value <= 2^31 - 1.
    explicit DecimalCounter(std::uint32_t value = 0);

    // The count plus 1; the value must stay below 2^31.
    void increment() {
        low_ += 1;
        if ((low_ & 0xFFu) == 0) carry();
    }

    // The units digit, 0 to 9.
    unsigned units_digit() const { return static_cast<unsigned>(low_ & 0xFFu) - 0xF6u; }

    // The count plus n, where the units digit plus n is at most 9, so that no
    // digit carries: n increments at once.
    void add_to_units(unsigned n) { low_ += n; }

    // The number of digits of the text.
    std::size_t size() const { return high_size_ + low_size_; }

    // Stores the text at out, which must have room for max_store bytes;
    // returns its size.
    std::size_t write_to(char* out) const {
        if (high_size_ == 0) {
            store(out, low_, low_size_);
            return low_size_;
        }
        store(out, high_, high_size_);
        store(out + high_size_, low_, low_digits);
        return high_size_ + low_digits;
    }

    // The text as the 16 bytes from its first digit, 0 past the text, as two
    // words, each holding its 8 bytes in memory order (memcpy of the words
    // to out and out + 8 stores the text), for a writer that builds its
    // texts a word at a time.
    void text_words(std::uint64_t& first, std::uint64_t& second) const {
        first = memory_word(low_, low_size_);
        second = 0;
        if (high_size_ != 0) {
            const std::uint64_t low = memory_word(low_, low_digits);
            first = memory_word(high_, high_size_) | later(low, high_size_);
            second = spill(low, high_size_);
        }
    }

private:
    static constexpr std::size_t low_digits = 8;
    static constexpr bool little = std::endian::native == std::endian::little;

    // The bytes of a word held in memory order moved `bytes` places later in
    // memory (1 to 7), and those that this moves past its end, as the start
    // of the next word.
    static std::uint64_t later(std::uint64_t word, std::size_t bytes) {
        return little ? word << (8 * bytes) : word >> (8 * bytes);
    }
    static std::uint64_t spill(std::uint64_t word, std::size_t bytes) {
        return little ? word >> (64 - 8 * bytes) : word << (64 - 8 * bytes);
    }
    static constexpr std::uint64_t zeros = 0xF6F6F6F6F6F6F6F6u;  // eight 0 digits
    static constexpr std::uint64_t to_ascii = 0xC6C6C6C6C6C6C6C6u;

    // The last `digits` digits of a word as text, the most significant first,
    // stored as 8 bytes at out. The word's units digit is its lowest byte, so
    // the digits go out in the order of the word's bytes from high to low: on
    // a little-endian machine the word is byte-swapped and shifted toward its
    // low end, on a big-endian one, whose memory already holds the high byte
    // first, it is only shifted toward its high end.
    static void store(char* out, std::uint64_t word, std::size_t digits) {
        const std::uint64_t text = memory_word(word, digits);
        std::memcpy(out, &text, sizeof text);
    }
    // Those 8 bytes as a word in memory order, 0 past the digits.
    static std::uint64_t memory_word(std::uint64_t word, std::size_t digits) {
        static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
                      "the digits' order is known only for little- and big-endian words");
        const std::uint64_t ascii = word - to_ascii;
        const unsigned unused = 8 * static_cast<unsigned>(low_digits - digits);
        if constexpr (little) {
            return __builtin_bswap64(ascii) >> unused;
        } else {
            return ascii << unused;
        }
    }

    // Sets the digits that carried back to 0, carries into the high word when
    // all eight did, and lengthens the text when a new digit appeared. Inline,
    // so that a counter in a loop never has its address taken and stays in
    // registers.
    void carry();

    std::uint64_t low_ = zeros;
    std::uint64_t high_ = zeros;
    std::size_t low_size_ = 1;   // 1 to 8
    std::size_t high_size_ = 0;  // 0 when the value is below 10^8, else 1 or 2
};

inline void DecimalCounter::carry() {
    if (low_ == 0) {  // 99999999 in the low word became 100000000
        low_ = zeros;
        low_size_ = low_digits;
        high_ += 1;
        if ((high_ & 0xFFu) == 0) high_ |= 0xF6u;  // its units digit carried too
        high_size_ = (high_ & 0xFF00u) != (zeros & 0xFF00u) ? 2 : 1;
        return;
    }
    // The z lowest digits were 9 and are 0 now; the digit above them, which
    // may have been a leading 0, took the carry.
    const auto carried = static_cast<std::size_t>(__builtin_ctzll(low_)) / 8;
    low_ |= zeros & ((std::uint64_t{1} << (8 * carried)) - 1);
    if (carried + 1 > low_size_) low_size_ = carried + 1;
}

}  // namespace kalmir

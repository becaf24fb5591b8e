// SPDX-License-Identifier: MIT
#include "console/decimal_counter.h"

namespace kalmir {

namespace {

// The digits of value below 10^8 in the held form, the units digit lowest,
// and how many there are (at least 1).
struct HeldDigits {
    std::uint64_t word;
    std::size_t size;
};

HeldDigits held_digits(std::uint32_t value) {
    std::uint64_t word = 0xF6F6F6F6F6F6F6F6u;
    std::size_t size = 0;
    do {
        word += std::uint64_t{value % 10u} << (8 * size);
        value /= 10u;
        ++size;
    } while (value != 0);
    return {word, size};
}

}  // namespace

DecimalCounter::DecimalCounter(std::uint32_t value) {
    const HeldDigits low = held_digits(value % 100000000u);
    low_ = low.word;
    low_size_ = low.size;
    if (value >= 100000000u) {
        const HeldDigits high = held_digits(value / 100000000u);
        high_ = high.word;
        high_size_ = high.size;
        low_size_ = low_digits;
    }
}

}  // namespace kalmir

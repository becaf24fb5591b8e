#include "kalmir/console/decimal_counter.h"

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

void DecimalCounter::carry() {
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

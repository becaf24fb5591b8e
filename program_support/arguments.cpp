// SPDX-License-Identifier: MIT
#include "program_support/arguments.h"

namespace kalmir::program_support {

// Turns positional arguments into integers without reporting bad input. A missing argument becomes
// empty text rather than a null pointer, so argument_number can scan it unchecked and gives 0.
const char* argument_at(int argc, char* const* argv, int position) {
    if (position < 0 || position >= argc || argv[position] == nullptr) return "";
    return argv[position];
}

std::int32_t argument_number(const char* text) {
    auto is_white_space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    while (is_white_space(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    // Unsigned, so that the wrap-around modulo 2^32 is defined.
    std::uint32_t value = 0;
    while (*text >= '0' && *text <= '9') {
        value = value * 10u + static_cast<std::uint32_t>(*text - '0');
        ++text;
    }
    // Negation also wraps modulo 2^32, so "-1" becomes 4294967295 here and reads as -1 after the
    // cast.
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

std::int16_t low_16_bits(std::int32_t value) {
    // Values beyond 16 bits change silently: 65556 becomes 20 and 40000 becomes -25536.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
}

}  // namespace kalmir::program_support

// SPDX-License-Identifier: MIT
// Fuzzes the number rule: any text, read by argument_number and narrowed by
// low_16_bits, must give what a plain reading of the rule gives.
//
// The reference below follows the rule's words and nothing else: skip the six
// white-space characters, take one optional sign, accumulate the decimal
// digits modulo 2^32 in 64 bits, negate modulo 2^32 for "-", and read the
// result as a signed 32-bit number; the 16-bit form keeps the low 16 bits as
// a signed number.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "program_support/arguments.h"

using namespace kalmir::program_support;

namespace {

constexpr std::uint64_t two_to_32 = std::uint64_t{1} << 32;

bool is_rule_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::int64_t as_signed(std::uint64_t value, std::uint64_t modulus) {
    const auto v = static_cast<std::int64_t>(value);
    return value >= modulus / 2 ? v - static_cast<std::int64_t>(modulus) : v;
}

std::int64_t reference_number(const char* text) {
    std::size_t i = 0;
    while (is_rule_white_space(text[i])) ++i;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    std::uint64_t value = 0;
    for (; text[i] >= '0' && text[i] <= '9'; ++i) {
        value = (value * 10 + static_cast<std::uint64_t>(text[i] - '0')) % two_to_32;
    }
    if (negative) value = (two_to_32 - value) % two_to_32;
    return as_signed(value, two_to_32);
}

std::int64_t reference_low_16_bits(std::int64_t value) {
    constexpr std::uint64_t two_to_16 = std::uint64_t{1} << 16;
    return as_signed(static_cast<std::uint64_t>(value) % two_to_16, two_to_16);
}

[[noreturn]] void fail(const char* what, std::int64_t got, std::int64_t expected) {
    (void)std::fprintf(stderr, "%s gives %lld, the rule %lld\n", what, static_cast<long long>(got),
                       static_cast<long long>(expected));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A program's argument ends at its first NUL, as this copy does.
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::int64_t expected = reference_number(text.c_str());
    const std::int32_t number = argument_number(text.c_str());
    if (number != expected) fail("argument_number", number, expected);
    if (low_16_bits(number) != reference_low_16_bits(expected)) {
        fail("low_16_bits", low_16_bits(number), reference_low_16_bits(expected));
    }

    // Every 32-bit value, not only those a short text reaches.
    if (size >= 4) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, data, sizeof bits);
        const std::int64_t value = as_signed(bits, two_to_32);
        const std::int16_t low = low_16_bits(static_cast<std::int32_t>(value));
        if (low != reference_low_16_bits(value)) fail("low_16_bits", low, reference_low_16_bits(value));
    }
    return 0;
}

// SPDX-License-Identifier: MIT
// An unsigned 128-bit integer of two 64-bit halves, for the exact sums,
// products and quotients of the logarithm's accurate phase and of the
// software extended format. Written out in 64-bit operations where the
// compiler has no 128-bit type (32-bit targets), with the hardware's 64 by 64
// bit product and 128 by 64 bit division where it has one: the results are
// exact either way, so every build gets the same bits.
#pragma once

#include <bit>
#include <cstdint>

namespace kalmir::detail {

struct Uint128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    friend constexpr bool operator==(Uint128 a, Uint128 b) = default;
    friend constexpr bool operator<(Uint128 a, Uint128 b) {
        return a.high < b.high || (a.high == b.high && a.low < b.low);
    }
    // Modulo 2^128.
    friend constexpr Uint128 operator+(Uint128 a, Uint128 b) {
        const std::uint64_t sum_low = a.low + b.low;
        return {a.high + b.high + (sum_low < a.low ? 1u : 0u), sum_low};
    }
    friend constexpr Uint128 operator-(Uint128 a, Uint128 b) {
        return {a.high - b.high - (a.low < b.low ? 1u : 0u), a.low - b.low};
    }
};

constexpr int leading_zeros(Uint128 a) {
    return a.high != 0 ? std::countl_zero(a.high) : 64 + std::countl_zero(a.low);
}

// 0 for n >= 128.
constexpr Uint128 shift_left(Uint128 a, int n) {
    if (n == 0) return a;
    if (n >= 128) return {0, 0};
    if (n >= 64) return {a.low << (n - 64), 0};
    return {(a.high << n) | (a.low >> (64 - n)), a.low << n};
}

// Truncated; 0 for n >= 128.
constexpr Uint128 shift_right(Uint128 a, int n) {
    if (n == 0) return a;
    if (n >= 128) return {0, 0};
    if (n >= 64) return {0, a.high >> (n - 64)};
    return {a.high >> n, (a.low >> n) | (a.high << (64 - n))};
}

// Shifts right, ORing every bit shifted out into bit 0 ("jamming"). As long as
// the rounding point lies at least two bits above bit 0 and the other operand
// of a sum has bit 0 clear, the jammed sum rounds as the exact one.
constexpr Uint128 shift_right_jamming(Uint128 a, int n) {
    if (n == 0) return a;
    if (n >= 128) return {0, (a.high | a.low) != 0 ? 1u : 0u};
    Uint128 r{};
    std::uint64_t lost = 0;
    if (n >= 64) {
        lost = a.low | (n > 64 ? a.high << (128 - n) : 0);
        r = {0, n > 64 ? a.high >> (n - 64) : a.high};
    } else {
        lost = a.low << (64 - n);
        r = {a.high >> n, (a.low >> n) | (a.high << (64 - n))};
    }
    r.low |= lost != 0 ? 1u : 0u;
    return r;
}

#ifdef __SIZEOF_INT128__
__extension__ using native_uint128 = unsigned __int128;
#endif

// a * b, exact.
constexpr Uint128 multiply(std::uint64_t a, std::uint64_t b) {
#ifdef __SIZEOF_INT128__
    const native_uint128 p = static_cast<native_uint128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    // Schoolbook on 32-bit halves.
    constexpr std::uint64_t half = 0xFFFFFFFFu;
    const std::uint64_t a1 = a >> 32, a0 = a & half, b1 = b >> 32, b0 = b & half;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & half) + (p10 & half);  // below 3 * 2^32
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & half)};
#endif
}

// n / divisor, truncated, for n.high < divisor (so that the quotient fits 64
// bits); the remainder goes to remainder.
constexpr std::uint64_t divide(Uint128 n, std::uint64_t divisor, std::uint64_t& remainder) {
#ifdef __SIZEOF_INT128__
    const native_uint128 wide = (static_cast<native_uint128>(n.high) << 64) | n.low;
    remainder = static_cast<std::uint64_t>(wide % divisor);  // NOLINT(clang-analyzer-core.DivideZero)
    return static_cast<std::uint64_t>(wide / divisor);       // NOLINT(clang-analyzer-core.DivideZero)
#else
    // Restoring division, one quotient bit a step.
    std::uint64_t high = n.high;
    std::uint64_t low = n.low;
    for (int step = 0; step < 64; ++step) {
        const bool carry = (high >> 63) != 0;
        high = (high << 1) | (low >> 63);
        low <<= 1;
        if (carry || high >= divisor) {
            high -= divisor;
            low |= 1u;
        }
    }
    remainder = high;
    return low;
#endif
}

// n / divisor, truncated, for any n and divisor != 0.
constexpr Uint128 divide(Uint128 n, std::uint64_t divisor) {
    std::uint64_t rest = 0;
    const std::uint64_t low = divide(Uint128{n.high % divisor, n.low}, divisor, rest);
    return {n.high / divisor, low};
}

}  // namespace kalmir::detail

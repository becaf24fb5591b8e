// SPDX-License-Identifier: MIT
// The x87 80-bit extended format in software, for targets whose long double is
// another format: a sign, a 15-bit exponent (bias 16383) and a 64-bit
// significand with an explicit integer bit. Every operation gives the x87's
// result with precision control at 64 bits and rounding to nearest even:
// gradual underflow below 2^-16382, overflow to infinity, the x87's default
// NaN for invalid operations.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>

#include "export.h"

namespace kalmir::detail {

class soft_extended;

// The types an extended value mixes with as long double does, each by an
// operator of its own: double, float and the integers.
template <class T>
concept mixes_with_extended = std::integral<T> || std::same_as<T, double> || std::same_as<T, float>;

class KALMIR_EXPORT soft_extended {
public:
    constexpr soft_extended() = default;  // +0

    // Exact, as loading an integer or a narrower real onto the x87 stack.
    template <std::integral I>
    soft_extended(I value)  // NOLINT(google-explicit-constructor): as long double converts
        : soft_extended(from_integer(value < 0, magnitude_of(value))) {}
    soft_extended(double value);  // NOLINT(google-explicit-constructor)
    soft_extended(float value);   // NOLINT(google-explicit-constructor)

    // One rounding to nearest even from the exact value, as a store from an
    // x87 register: subnormal results, overflow to infinity. Implicit, as
    // long double's (double d = generator.next(engine);); the mixed
    // operators below keep them out of arithmetic and comparisons.
    operator double() const;  // NOLINT(google-explicit-constructor)
    operator float() const;   // NOLINT(google-explicit-constructor)

    // Not zero (a NaN included), as a long double in a condition.
    explicit operator bool() const { return (sign_exponent_ & 0x7FFFu) != 0 || significand_ != 0; }

    // Truncation toward zero, as static_cast of a long double; defined for
    // values whose integer part fits I.
    template <std::integral I>
    requires(!std::same_as<I, bool>) explicit operator I() const {
        bool negative = false;
        const std::uint64_t magnitude = truncated_magnitude(negative);
        return static_cast<I>(negative ? 0u - magnitude : magnitude);
    }

    // The raw fields, as the x87 stores them in memory.
    static constexpr soft_extended from_bits(std::uint16_t sign_exponent, std::uint64_t significand) {
        soft_extended x;
        x.sign_exponent_ = sign_exponent;
        x.significand_ = significand;
        return x;
    }
    constexpr std::uint16_t sign_exponent() const { return sign_exponent_; }
    constexpr std::uint64_t significand() const { return significand_; }

    friend KALMIR_EXPORT soft_extended operator+(soft_extended a, soft_extended b);
    friend KALMIR_EXPORT soft_extended operator-(soft_extended a, soft_extended b);
    friend KALMIR_EXPORT soft_extended operator*(soft_extended a, soft_extended b);
    friend KALMIR_EXPORT soft_extended operator/(soft_extended a, soft_extended b);
    // Flips the sign bit only, of zeros and NaNs too.
    friend constexpr soft_extended operator-(soft_extended a) {
        return from_bits(static_cast<std::uint16_t>(a.sign_exponent_ ^ 0x8000u), a.significand_);
    }

    // -0 == +0; a NaN is unordered with everything, itself included.
    friend bool operator==(soft_extended a, soft_extended b) { return (a <=> b) == 0; }
    friend KALMIR_EXPORT std::partial_ordering operator<=>(soft_extended a, soft_extended b);

    // Mixed with double, float and the integers: the other operand converted
    // exactly, then one operation of the format, as long double mixes. One
    // operator for each type, so that no built-in operator (through the
    // conversions to double and float) is as good a match, nor the
    // conversion of the other operand both ways.
    template <mixes_with_extended T>
    friend soft_extended operator+(soft_extended a, T b) {
        return a + soft_extended(b);
    }
    template <mixes_with_extended T>
    friend soft_extended operator+(T a, soft_extended b) {
        return soft_extended(a) + b;
    }
    template <mixes_with_extended T>
    friend soft_extended operator-(soft_extended a, T b) {
        return a - soft_extended(b);
    }
    template <mixes_with_extended T>
    friend soft_extended operator-(T a, soft_extended b) {
        return soft_extended(a) - b;
    }
    template <mixes_with_extended T>
    friend soft_extended operator*(soft_extended a, T b) {
        return a * soft_extended(b);
    }
    template <mixes_with_extended T>
    friend soft_extended operator*(T a, soft_extended b) {
        return soft_extended(a) * b;
    }
    template <mixes_with_extended T>
    friend soft_extended operator/(soft_extended a, T b) {
        return a / soft_extended(b);
    }
    template <mixes_with_extended T>
    friend soft_extended operator/(T a, soft_extended b) {
        return soft_extended(a) / b;
    }
    // (The reversed comparisons follow from these.)
    template <mixes_with_extended T>
    friend bool operator==(soft_extended a, T b) {
        return a == soft_extended(b);
    }
    template <mixes_with_extended T>
    friend std::partial_ordering operator<=>(soft_extended a, T b) {
        return a <=> soft_extended(b);
    }
    // d += x for a double, float or integer d: the operation in the format,
    // then one conversion back, as with long double.
    template <mixes_with_extended T>
    requires(!std::same_as<T, bool>) friend T& operator+=(T& a, soft_extended b) {
        return a = static_cast<T>(soft_extended(a) + b);
    }
    template <mixes_with_extended T>
    requires(!std::same_as<T, bool>) friend T& operator-=(T& a, soft_extended b) {
        return a = static_cast<T>(soft_extended(a) - b);
    }
    template <mixes_with_extended T>
    requires(!std::same_as<T, bool>) friend T& operator*=(T& a, soft_extended b) {
        return a = static_cast<T>(soft_extended(a) * b);
    }
    template <mixes_with_extended T>
    requires(!std::same_as<T, bool>) friend T& operator/=(T& a, soft_extended b) {
        return a = static_cast<T>(soft_extended(a) / b);
    }

    soft_extended& operator+=(soft_extended b) { return *this = *this + b; }
    soft_extended& operator-=(soft_extended b) { return *this = *this - b; }
    soft_extended& operator*=(soft_extended b) { return *this = *this * b; }
    soft_extended& operator/=(soft_extended b) { return *this = *this / b; }

private:
    template <std::integral I>
    static constexpr std::uint64_t magnitude_of(I value) {
        const auto bits = static_cast<std::uint64_t>(value);  // modulo 2^64
        return value < 0 ? 0u - bits : bits;
    }
    static soft_extended from_integer(bool negative, std::uint64_t magnitude);
    std::uint64_t truncated_magnitude(bool& negative) const;

    std::uint16_t sign_exponent_ = 0;  // sign bit 15, biased exponent below
    std::uint64_t significand_ = 0;    // bit 63 the integer bit
};

KALMIR_EXPORT bool is_nan(soft_extended x);
KALMIR_EXPORT bool is_inf(soft_extended x);
// As std::ilogb: the exponent of the leading bit of a finite non-zero value,
// subnormals included; FP_ILOGB0 for zeros, FP_ILOGBNAN for NaNs, INT_MAX for
// infinities.
KALMIR_EXPORT int binary_exponent(soft_extended x);
KALMIR_EXPORT soft_extended abs(soft_extended x);

}  // namespace kalmir::detail

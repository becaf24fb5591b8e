// SPDX-License-Identifier: MIT
#include "random/soft_extended.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "random/internal/uint128.h"

namespace kalmir::detail {

namespace {

constexpr std::uint16_t sign_bit = 0x8000u;
constexpr std::uint16_t exponent_mask = 0x7FFFu;
constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;

// The x87's default NaN ("real indefinite"), the result of every invalid
// operation on non-NaN operands.
constexpr soft_extended indefinite = soft_extended::from_bits(0xFFFFu, integer_bit | quiet_bit);

// A binary format's parameters: significant digits, the exponent of its
// smallest normal, its bias, the biased exponent of infinity and the position
// of the sign bit.
struct Format {
    int digits;
    int min_exponent;
    int bias;
    int max_biased;
    int sign_position;
};
constexpr Format extended_format{64, -16382, 16383, 0x7FFF, 79};
constexpr Format double_format{53, -1022, 1023, 0x7FF, 63};
constexpr Format float_format{24, -126, 127, 0xFF, 31};

// A rounded result: the significand (integer bit included; below
// 2^(digits-1) for a subnormal or zero) and the biased exponent (0 for a
// subnormal or zero, max_biased for infinity).
struct Rounded {
    std::uint64_t significand;
    int biased_exponent;
};

// The one rounding step of every operation. The exact value is
// sig * 2^(exponent - 127) with bit 127 of sig set, bits below bit 0 jammed
// into it. It is rounded to nearest, ties to even, at the format's precision;
// below the smallest normal the rounding point stays at that of the smallest
// normal (gradual underflow). A carry out of the significand moves the value
// to the next binade; beyond the largest finite value it becomes infinity.
Rounded round_to(Format f, Uint128 sig, int exponent) {
    int drop = 128 - f.digits;  // at least 64
    if (exponent < f.min_exponent) drop += f.min_exponent - exponent;
    // kept: the retained bits; half: the first dropped bit and those below it,
    // aligned to bit 63; sticky: any dropped bit below those.
    std::uint64_t kept = 0;
    std::uint64_t half = 0;
    bool sticky = false;
    if (drop == 64) {
        kept = sig.high;
        half = sig.low;
    } else if (drop < 128) {
        const int s = drop - 64;
        kept = sig.high >> s;
        half = (sig.high << (64 - s)) | (sig.low >> s);
        sticky = (sig.low << (64 - s)) != 0;
    } else if (drop == 128) {
        half = sig.high;
        sticky = sig.low != 0;
    } else {
        sticky = true;  // below half the smallest subnormal: rounds to zero
    }
    int quantum_exponent = exponent - 127 + drop;  // of kept's bit 0
    if (half > integer_bit || (half == integer_bit && (sticky || (kept & 1u) != 0))) {
        ++kept;
        const std::uint64_t limit = f.digits == 64 ? 0 : std::uint64_t{1} << f.digits;  // 2^64 wraps to 0
        if (kept == limit) {
            kept = std::uint64_t{1} << (f.digits - 1);
            ++quantum_exponent;
        }
    }
    if (kept < std::uint64_t{1} << (f.digits - 1)) return {kept, 0};  // subnormal or zero
    const int biased = quantum_exponent + f.digits - 1 + f.bias;
    if (biased >= f.max_biased) return {std::uint64_t{1} << (f.digits - 1), f.max_biased};
    return {kept, biased};
}

soft_extended pack(bool negative, Rounded r) {
    const auto sign = static_cast<std::uint16_t>(negative ? sign_bit : 0u);
    return soft_extended::from_bits(static_cast<std::uint16_t>(sign | r.biased_exponent), r.significand);
}

// A value that needs no rounding: significand * 2^(exponent - 63), the
// significand normalised and the exponent within the normal range (every
// integer, float and double is such a value).
soft_extended exact_extended(bool negative, std::uint64_t significand, int exponent) {
    return pack(negative, {significand, exponent + extended_format.bias});
}

soft_extended round_to_extended(bool negative, Uint128 sig, int exponent) {
    return pack(negative, round_to(extended_format, sig, exponent));
}

// A finite value as significand * 2^(exponent - 63), the significand
// normalised (bit 63 set) unless the value is zero.
struct Unpacked {
    bool negative;
    int exponent;
    std::uint64_t significand;
};

Unpacked unpack(soft_extended x) {
    const bool negative = (x.sign_exponent() & sign_bit) != 0;
    const int biased = x.sign_exponent() & exponent_mask;
    std::uint64_t m = x.significand();
    if (m == 0) return {negative, 0, 0};
    // A subnormal's exponent is that of the smallest normal.
    int exponent = (biased == 0 ? 1 : biased) - extended_format.bias;
    const int shift = std::countl_zero(m);
    m <<= shift;
    exponent -= shift;
    return {negative, exponent, m};
}

bool is_zero(soft_extended x) {
    return x.significand() == 0 && (x.sign_exponent() & exponent_mask) == 0;
}
bool is_negative(soft_extended x) {
    return (x.sign_exponent() & sign_bit) != 0;
}
bool is_signalling(soft_extended x) {
    return (x.significand() & quiet_bit) == 0;
}

// An encoding the x87 no longer accepts as an operand (an unnormal, a
// pseudo-infinity or pseudo-NaN: integer bit clear, exponent not 0) becomes the
// default NaN, as the x87's invalid operation makes it.
soft_extended supported(soft_extended x) {
    const bool unsupported = (x.sign_exponent() & exponent_mask) != 0 && (x.significand() & integer_bit) == 0;
    return unsupported ? indefinite : x;
}

soft_extended quieted(soft_extended x) {
    return soft_extended::from_bits(x.sign_exponent(), x.significand() | quiet_bit);
}

soft_extended signed_zero(bool negative) {
    return soft_extended::from_bits(negative ? sign_bit : 0u, 0);
}
soft_extended signed_infinity(bool negative) {
    return soft_extended::from_bits(static_cast<std::uint16_t>((negative ? sign_bit : 0u) | exponent_mask),
                                    integer_bit);
}

// The NaN an operation with a NaN operand gives: a quiet NaN operand before a
// signalling one, else the one with the larger significand (the positive one
// of equal significands), quieted.
soft_extended propagated_nan(soft_extended a, soft_extended b) {
    if (!is_nan(a)) return quieted(b);
    if (!is_nan(b)) return quieted(a);
    if (is_signalling(a) != is_signalling(b)) return is_signalling(a) ? b : a;
    if (a.significand() != b.significand()) return quieted(a.significand() > b.significand() ? a : b);
    return quieted(is_negative(a) ? b : a);
}

// The sum of two finite non-zero values, the larger magnitude first. Both are
// placed with bit 126 as the leading bit (one bit of headroom for the carry);
// the smaller is shifted right jamming, which the even bit 0 of the larger
// makes exact enough for the one rounding.
soft_extended add_magnitudes(Unpacked a, Unpacked b) {
    const Uint128 x{a.significand >> 1, a.significand << 63};
    const Uint128 y = shift_right_jamming({b.significand >> 1, b.significand << 63}, a.exponent - b.exponent);
    const Uint128 s = a.negative == b.negative ? x + y : x - y;  // x >= y
    if (s.high == 0 && s.low == 0) return signed_zero(false);    // x - x is +0 when rounding to nearest
    const int n = leading_zeros(s);
    return round_to_extended(a.negative, shift_left(s, n), a.exponent + 1 - n);
}

}  // namespace

bool is_nan(soft_extended x) {
    return (x.sign_exponent() & exponent_mask) == exponent_mask && (x.significand() << 1) != 0;
}

bool is_inf(soft_extended x) {
    return (x.sign_exponent() & exponent_mask) == exponent_mask && (x.significand() << 1) == 0;
}

int binary_exponent(soft_extended x) {
    if (is_nan(x)) return FP_ILOGBNAN;
    if (is_inf(x)) return INT_MAX;
    if (is_zero(x)) return FP_ILOGB0;
    return unpack(x).exponent;
}

soft_extended abs(soft_extended x) {
    return soft_extended::from_bits(static_cast<std::uint16_t>(x.sign_exponent() & exponent_mask),
                                    x.significand());
}

soft_extended soft_extended::from_integer(bool negative, std::uint64_t magnitude) {
    if (magnitude == 0) return {};
    const int n = std::countl_zero(magnitude);
    return exact_extended(negative, magnitude << n, 63 - n);
}

// A double or float, decoded from its bits: exact in the wider format.
soft_extended::soft_extended(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FFu);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7FF) {
        // A NaN keeps its payload; a signalling one is quieted, as on loading.
        *this =
            fraction == 0
                ? signed_infinity(negative)
                : quieted(from_bits(static_cast<std::uint16_t>((negative ? sign_bit : 0u) | exponent_mask),
                                    integer_bit | (fraction << 11)));
        return;
    }
    if (biased == 0 && fraction == 0) {
        *this = signed_zero(negative);
        return;
    }
    const std::uint64_t m = (biased == 0 ? 0 : std::uint64_t{1} << 52) | fraction;
    const int n = std::countl_zero(m);
    const int exponent = (biased == 0 ? 1 : biased) - double_format.bias + 11 - n;
    *this = exact_extended(negative, m << n, exponent);
}

soft_extended::soft_extended(float value) : soft_extended(static_cast<double>(value)) {}  // exact

namespace {

// The bits of a double or float (as uint64) from the extended value: one
// rounding for finite values, a NaN's payload truncated and quieted.
std::uint64_t narrowed_bits(soft_extended x, Format f) {
    x = supported(x);
    const int fraction_bits = f.digits - 1;
    const std::uint64_t sign = is_negative(x) ? std::uint64_t{1} << f.sign_position : 0;
    const std::uint64_t exponent_all_ones = static_cast<std::uint64_t>(f.max_biased) << fraction_bits;
    if (is_nan(x)) {
        return sign | exponent_all_ones | ((x.significand() & ~integer_bit) >> (64 - f.digits)) |
               (std::uint64_t{1} << (fraction_bits - 1));
    }
    if (is_inf(x)) return sign | exponent_all_ones;
    if (is_zero(x)) return sign;
    const Unpacked u = unpack(x);
    const Rounded r = round_to(f, {u.significand, 0}, u.exponent);
    const std::uint64_t fraction = r.significand & ((std::uint64_t{1} << fraction_bits) - 1);
    return sign | (static_cast<std::uint64_t>(r.biased_exponent) << fraction_bits) | fraction;
}

}  // namespace

soft_extended::operator double() const {
    const std::uint64_t bits = narrowed_bits(*this, double_format);
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

soft_extended::operator float() const {
    const auto bits = static_cast<std::uint32_t>(narrowed_bits(*this, float_format));
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::uint64_t soft_extended::truncated_magnitude(bool& negative) const {
    const Unpacked u = unpack(*this);
    negative = u.negative;
    if (u.significand == 0 || u.exponent < 0) return 0;
    if (u.exponent > 63) return integer_bit;  // out of range: the x87's integer indefinite
    return u.significand >> (63 - u.exponent);
}

soft_extended operator+(soft_extended a, soft_extended b) {
    a = supported(a);
    b = supported(b);
    if (is_nan(a) || is_nan(b)) return propagated_nan(a, b);
    if (is_inf(a) || is_inf(b)) {
        if (is_inf(a) && is_inf(b) && is_negative(a) != is_negative(b)) return indefinite;
        return is_inf(a) ? a : b;
    }
    if (is_zero(a) && is_zero(b)) return signed_zero(is_negative(a) && is_negative(b));
    if (is_zero(b)) return a;
    if (is_zero(a)) return b;
    Unpacked x = unpack(a);
    Unpacked y = unpack(b);
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
        std::swap(x, y);
    }
    return add_magnitudes(x, y);
}

soft_extended operator-(soft_extended a, soft_extended b) {
    // Exact negation of b, NaNs aside: they keep their sign as operands.
    return a + (is_nan(b) ? b : -b);
}

// The exact product has at most 128 bits: rounded once.
soft_extended operator*(soft_extended a, soft_extended b) {
    a = supported(a);
    b = supported(b);
    if (is_nan(a) || is_nan(b)) return propagated_nan(a, b);
    const bool negative = is_negative(a) != is_negative(b);
    if (is_inf(a) || is_inf(b)) {
        if (is_zero(a) || is_zero(b)) return indefinite;
        return signed_infinity(negative);
    }
    if (is_zero(a) || is_zero(b)) return signed_zero(negative);
    const Unpacked x = unpack(a);
    const Unpacked y = unpack(b);
    const Uint128 p = multiply(x.significand, y.significand);
    const int n = leading_zeros(p);  // 0 or 1
    return round_to_extended(negative, shift_left(p, n), x.exponent + y.exponent + 1 - n);
}

// Two 64-bit quotient digits, the remainder jammed into the last bit: 128
// significant bits, more than the one rounding needs.
soft_extended operator/(soft_extended a, soft_extended b) {
    a = supported(a);
    b = supported(b);
    if (is_nan(a) || is_nan(b)) return propagated_nan(a, b);
    const bool negative = is_negative(a) != is_negative(b);
    if (is_inf(a)) return is_inf(b) ? indefinite : signed_infinity(negative);
    if (is_inf(b)) return signed_zero(negative);
    if (is_zero(b)) return is_zero(a) ? indefinite : signed_infinity(negative);
    if (is_zero(a)) return signed_zero(negative);
    const Unpacked x = unpack(a);
    const Unpacked y = unpack(b);
    // The dividend's significand scaled so that the first digit lies in
    // [2^63, 2^64).
    const bool not_smaller = x.significand >= y.significand;
    std::uint64_t remainder = 0;
    const std::uint64_t first =
        not_smaller ? divide({x.significand >> 1, x.significand << 63}, y.significand, remainder)
                    : divide({x.significand, 0}, y.significand, remainder);
    std::uint64_t second = divide({remainder, 0}, y.significand, remainder);
    second |= remainder != 0 ? 1u : 0u;
    return round_to_extended(negative, {first, second}, x.exponent - y.exponent - (not_smaller ? 0 : 1));
}

std::partial_ordering operator<=>(soft_extended a, soft_extended b) {
    a = supported(a);
    b = supported(b);
    if (is_nan(a) || is_nan(b)) return std::partial_ordering::unordered;
    if (is_zero(a) && is_zero(b)) return std::partial_ordering::equivalent;
    // Sign, then magnitude: the biased exponent and the significand order the
    // magnitudes lexicographically, subnormals included.
    if (is_negative(a) != is_negative(b)) {
        return is_negative(a) ? std::partial_ordering::less : std::partial_ordering::greater;
    }
    const auto magnitude = [](soft_extended x) {
        return std::pair{x.sign_exponent() & exponent_mask, x.significand()};
    };
    // Of two negative values the larger magnitude is the smaller value.
    return is_negative(a) ? magnitude(b) <=> magnitude(a) : magnitude(a) <=> magnitude(b);
}

}  // namespace kalmir::detail

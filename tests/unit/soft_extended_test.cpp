// SPDX-License-Identifier: MIT
#include "random/soft_extended.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "tests/unit/extended_values.h"
#include "tests/unit/under_emulator.h"

#if !KALMIR_EXTENDED_IN_SOFTWARE  // else extended_values.h has it
namespace kalmir::detail {

// Failures print the raw fields.
void PrintTo(soft_extended x, std::ostream* os) {
    *os << std::hex << "{0x" << x.sign_exponent() << ", 0x" << x.significand() << "}" << std::dec;
}

}  // namespace kalmir::detail
#endif

namespace {

using kalmir::detail::soft_extended;

constexpr std::uint64_t top = std::uint64_t{1} << 63;

// m * 2^(e - 63) for a significand m with bit 63 set.
soft_extended normal(std::uint64_t m, int e, bool negative = false) {
    return soft_extended::from_bits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (e + 16383)), m);
}
// m * 2^-16445, m < 2^63.
soft_extended subnormal(std::uint64_t m, bool negative = false) {
    return soft_extended::from_bits(negative ? 0x8000 : 0, m);
}

const soft_extended one = normal(top, 0);
const soft_extended zero = subnormal(0);
const soft_extended negative_zero = subnormal(0, true);
const soft_extended smallest_normal = normal(top, -16382);
const soft_extended smallest_subnormal = subnormal(1);
const soft_extended largest = soft_extended::from_bits(0x7FFE, ~std::uint64_t{0});
const soft_extended infinity = soft_extended::from_bits(0x7FFF, top);
const soft_extended negative_infinity = soft_extended::from_bits(0xFFFF, top);
const soft_extended indefinite = soft_extended::from_bits(0xFFFF, 0xC000000000000000u);

bool same_bits(soft_extended a, soft_extended b) {
    return a.sign_exponent() == b.sign_exponent() && a.significand() == b.significand();
}

std::uint64_t bits_of(double d) {
    std::uint64_t b = 0;
    std::memcpy(&b, &d, sizeof b);
    return b;
}
std::uint32_t bits_of(float f) {
    std::uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Where long double is the x87 format, the hardware is the reference.
constexpr bool hardware_is_x87 =
    std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384;

long double hardware(soft_extended x) {
    long double h = 0;
    static_assert(sizeof h >= 10);
    const std::uint64_t m = x.significand();
    const std::uint16_t se = x.sign_exponent();
    std::memcpy(&h, &m, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&h) + 8, &se, 2);
    return h;
}
soft_extended from_hardware(long double h) {
    std::uint64_t m = 0;
    std::uint16_t se = 0;
    std::memcpy(&m, &h, 8);
    std::memcpy(&se, reinterpret_cast<const unsigned char*>(&h) + 8, 2);
    return soft_extended::from_bits(se, m);
}

enum class Op { add, subtract, multiply, divide };

soft_extended apply(Op op, soft_extended a, soft_extended b) {
    switch (op) {
    case Op::add: return a + b;
    case Op::subtract: return a - b;
    case Op::multiply: return a * b;
    case Op::divide: return a / b;
    }
    return {};
}

// volatile keeps the compiler from folding what the x87 is to compute.
soft_extended apply_on_hardware(Op op, soft_extended a, soft_extended b) {
    const volatile long double x = hardware(a);
    const volatile long double y = hardware(b);
    switch (op) {
    case Op::add: return from_hardware(x + y);
    case Op::subtract: return from_hardware(x - y);
    case Op::multiply: return from_hardware(x * y);
    case Op::divide: return from_hardware(x / y);
    }
    return {};
}

struct ArithmeticCase {
    const char* what;
    Op op;
    soft_extended a;
    soft_extended b;
    soft_extended expected;
};

void PrintTo(const ArithmeticCase& c, std::ostream* os) {
    *os << c.what;
}

class Arithmetic : public testing::TestWithParam<ArithmeticCase> {};

TEST_P(Arithmetic, GivesTheX87Result) {
    const ArithmeticCase& c = GetParam();
    EXPECT_PRED2(same_bits, apply(c.op, c.a, c.b), c.expected);
    if (hardware_is_x87) {
        EXPECT_PRED2(same_bits, apply_on_hardware(c.op, c.a, c.b), c.expected) << "the table";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sums, Arithmetic,
    testing::Values(
        ArithmeticCase{"tie rounds to even, down", Op::add, one, normal(top, -64), one},
        ArithmeticCase{"tie rounds to even, up", Op::add, normal(top + 1, 0), normal(top, -64),
                       normal(top + 2, 0)},
        ArithmeticCase{"above the tie", Op::add, one, normal(top + 1, -64), normal(top + 1, 0)},
        ArithmeticCase{"far below the last bit", Op::add, one, normal(top, -200), one},
        ArithmeticCase{"carry into the next binade", Op::add, normal(~std::uint64_t{0}, 0), normal(top, -64),
                       normal(top, 1)},
        ArithmeticCase{"tie below 1 goes to 1", Op::subtract, one, normal(top, -65), one},
        ArithmeticCase{"jammed bits decide below 1", Op::subtract, one, normal(top + 1, -65),
                       normal(~std::uint64_t{0}, -1)},
        ArithmeticCase{"far bits below 1", Op::subtract, one, normal(top, -200), one},
        ArithmeticCase{"cancellation is exact", Op::subtract, normal(top + 1, 0), one, normal(top, -63)},
        ArithmeticCase{"x - x is +0", Op::subtract, normal(top + 5, 7, true), normal(top + 5, 7, true), zero},
        ArithmeticCase{"-x + x is +0", Op::add, normal(top + 5, 7, true), normal(top + 5, 7), zero},
        ArithmeticCase{"-0 + -0", Op::add, negative_zero, negative_zero, negative_zero},
        ArithmeticCase{"+0 + -0", Op::add, zero, negative_zero, zero},
        ArithmeticCase{"-0 - +0", Op::subtract, negative_zero, zero, negative_zero},
        ArithmeticCase{"x + 0 keeps a subnormal", Op::add, subnormal(12345), zero, subnormal(12345)},
        ArithmeticCase{"subnormal difference", Op::subtract, smallest_normal, smallest_subnormal,
                       subnormal(top - 1)},
        ArithmeticCase{"subnormals sum to the smallest normal", Op::add, subnormal(top >> 1),
                       subnormal(top >> 1), smallest_normal},
        ArithmeticCase{"half an ulp over the largest: tie to inf", Op::add, largest, normal(top, 16383 - 64),
                       infinity},
        ArithmeticCase{"below half an ulp over the largest", Op::add, largest,
                       normal(~std::uint64_t{0}, 16383 - 65), largest},
        ArithmeticCase{"inf - inf", Op::subtract, infinity, infinity, indefinite},
        ArithmeticCase{"inf + -inf", Op::add, infinity, negative_infinity, indefinite},
        ArithmeticCase{"inf + 1", Op::add, infinity, one, infinity},
        ArithmeticCase{"1 - inf", Op::subtract, one, infinity, negative_infinity},
        ArithmeticCase{"NaN passes, quieted", Op::add, one, soft_extended::from_bits(0x7FFF, top | 5),
                       soft_extended::from_bits(0x7FFF, top | (top >> 1) | 5)},
        ArithmeticCase{"of two NaNs the larger significand", Op::subtract,
                       soft_extended::from_bits(0x7FFF, top | 5), soft_extended::from_bits(0xFFFF, top | 6),
                       soft_extended::from_bits(0xFFFF, top | (top >> 1) | 6)},
        ArithmeticCase{"a quiet NaN before a signalling one", Op::add,
                       soft_extended::from_bits(0x7FFF, top | 5),
                       soft_extended::from_bits(0xFFFF, top | (top >> 1)),
                       soft_extended::from_bits(0xFFFF, top | (top >> 1))},
        ArithmeticCase{"an unnormal operand is invalid", Op::add, soft_extended::from_bits(0x4000, top >> 1),
                       one, indefinite},
        ArithmeticCase{"so is an exponent without significand", Op::subtract, one,
                       soft_extended::from_bits(0x3FFF, 0), indefinite},
        ArithmeticCase{"and a pseudo-infinity", Op::add, soft_extended::from_bits(0x7FFF, 0), one,
                       indefinite},
        ArithmeticCase{"of equal significands the positive", Op::add, indefinite, -indefinite, -indefinite}));

INSTANTIATE_TEST_SUITE_P(
    Products, Arithmetic,
    testing::Values(
        ArithmeticCase{"tie in a square rounds to even", Op::multiply, normal(top | (top >> 32), 0),
                       normal(top | (top >> 32), 0), normal(top | (top >> 31), 0)},
        ArithmeticCase{"halving the smallest normal", Op::multiply, smallest_normal, normal(top, -1),
                       subnormal(top >> 1)},
        ArithmeticCase{"subnormal tie to even, down", Op::multiply, normal(top + 1, -16382), normal(top, -1),
                       subnormal(top >> 1)},
        ArithmeticCase{"subnormal tie to even, up", Op::multiply, normal(top + 3, -16382), normal(top, -1),
                       subnormal((top >> 1) + 2)},
        ArithmeticCase{"rounds up to the smallest normal", Op::multiply, normal(~std::uint64_t{0}, -16382),
                       normal(top, -1), smallest_normal},
        ArithmeticCase{"half the smallest subnormal is 0", Op::multiply, smallest_subnormal, normal(top, -1),
                       zero},
        ArithmeticCase{"and keeps the sign", Op::multiply, smallest_subnormal, normal(top, -1, true),
                       negative_zero},
        ArithmeticCase{"3/4 of the smallest subnormal", Op::multiply, smallest_subnormal,
                       normal(top | (top >> 1), -1), smallest_subnormal},
        ArithmeticCase{"subnormal times subnormal", Op::multiply, subnormal(top >> 1), subnormal(top >> 1),
                       zero},
        ArithmeticCase{"overflow", Op::multiply, normal(top, 16383), normal(top, 1), infinity},
        ArithmeticCase{"negative overflow", Op::multiply, largest, normal(top, 0, true), -largest},
        ArithmeticCase{"0 * inf", Op::multiply, zero, infinity, indefinite},
        ArithmeticCase{"-0 * 5", Op::multiply, negative_zero, normal(top | (top >> 2), 2), negative_zero}));

INSTANTIATE_TEST_SUITE_P(
    Quotients, Arithmetic,
    testing::Values(ArithmeticCase{"1/3 rounds up", Op::divide, one, normal(top | (top >> 1), 1),
                                   normal(0xAAAAAAAAAAAAAAABu, -2)},
                    ArithmeticCase{"2/3 rounds up", Op::divide, normal(top, 1), normal(top | (top >> 1), 1),
                                   normal(0xAAAAAAAAAAAAAAABu, -1)},
                    ArithmeticCase{"1/5 rounds down", Op::divide, one, normal(top | (top >> 2), 2),
                                   normal(0xCCCCCCCCCCCCCCCDu, -3)},
                    ArithmeticCase{"exact", Op::divide, normal(top | (top >> 1), 1), normal(top, -1),
                                   normal(top | (top >> 1), 2)},
                    ArithmeticCase{"1 / 0", Op::divide, one, zero, infinity},
                    ArithmeticCase{"1 / -0", Op::divide, one, negative_zero, negative_infinity},
                    ArithmeticCase{"0 / 0", Op::divide, zero, zero, indefinite},
                    ArithmeticCase{"inf / inf", Op::divide, infinity, negative_infinity, indefinite},
                    ArithmeticCase{"-1 / inf", Op::divide, -one, infinity, negative_zero},
                    ArithmeticCase{"inf / 0", Op::divide, infinity, zero, infinity},
                    ArithmeticCase{"into the subnormals", Op::divide, smallest_normal, normal(top, 1),
                                   subnormal(top >> 1)},
                    ArithmeticCase{"below the smallest subnormal", Op::divide, smallest_subnormal,
                                   normal(top | (top >> 2), 0), smallest_subnormal},
                    ArithmeticCase{"a tie of the smallest subnormal", Op::divide, smallest_subnormal,
                                   normal(top, 1), zero},
                    ArithmeticCase{"overflow", Op::divide, largest, normal(top, -1), infinity},
                    ArithmeticCase{"a zero significand with an exponent", Op::divide, one,
                                   soft_extended::from_bits(0x3FFF, 0), indefinite}));

struct NarrowingCase {
    const char* what;
    soft_extended value;
    double as_double;
};

void PrintTo(const NarrowingCase& c, std::ostream* os) {
    *os << c.what;
}

class ToDouble : public testing::TestWithParam<NarrowingCase> {};

TEST_P(ToDouble, RoundsOnceAsAStore) {
    const NarrowingCase& c = GetParam();
    EXPECT_EQ(bits_of(static_cast<double>(c.value)), bits_of(c.as_double));
    if (hardware_is_x87) {
        const volatile long double h = hardware(c.value);
        EXPECT_EQ(bits_of(static_cast<double>(h)), bits_of(c.as_double)) << "the table";
    }
}

const double smallest_double = std::numeric_limits<double>::denorm_min();
const double smallest_normal_double = std::numeric_limits<double>::min();
const double largest_double = std::numeric_limits<double>::max();

INSTANTIATE_TEST_SUITE_P(
    Table, ToDouble,
    testing::Values(
        NarrowingCase{"tie to even, down", normal(top | (top >> 53), 0), 1.0},
        NarrowingCase{"above the tie", normal(top | (top >> 53) | 1, 0), 1.0 + 0x1p-52},
        NarrowingCase{"tie to even, up", normal(top | (top >> 52) | (top >> 53), 0), 1.0 + 0x1p-51},
        NarrowingCase{"half the smallest subnormal", normal(top, -1075), 0.0},
        NarrowingCase{"just above half the smallest subnormal", normal(top | 1, -1075), smallest_double},
        NarrowingCase{"1.5 smallest subnormals", normal(top | (top >> 1), -1074), 2 * smallest_double},
        NarrowingCase{"negative, under half", normal(top, -1080, true), -0.0},
        NarrowingCase{"a quarter below the smallest normal", normal(~std::uint64_t{0} << 10, -1023),
                      smallest_normal_double},
        NarrowingCase{"half below the smallest normal: tie to even", normal(~std::uint64_t{0} << 11, -1023),
                      smallest_normal_double},
        NarrowingCase{"more than half below it", normal((~std::uint64_t{0} << 11) - 1, -1023),
                      smallest_normal_double - smallest_double},
        NarrowingCase{"largest plus half an ulp", normal(~std::uint64_t{0} << 10, 1023),
                      std::numeric_limits<double>::infinity()},
        NarrowingCase{"largest plus less", normal((~std::uint64_t{0} << 10) - 1, 1023), largest_double},
        NarrowingCase{"beyond the range", normal(top, 5000, true), -std::numeric_limits<double>::infinity()},
        NarrowingCase{"extended subnormal", smallest_subnormal, 0.0},
        NarrowingCase{"-0", negative_zero, -0.0},
        NarrowingCase{"inf", infinity, std::numeric_limits<double>::infinity()},
        NarrowingCase{"default NaN", indefinite, -std::numeric_limits<double>::quiet_NaN()}));

TEST(ToFloat, RoundsOnceAtTheSingleBoundaries) {
    struct FloatCase {
        soft_extended value;
        float expected;
    };
    const float smallest_float = std::numeric_limits<float>::denorm_min();
    for (const FloatCase& c : {
             FloatCase{normal(top | (top >> 24), 0), 1.0f},
             FloatCase{normal(top | (top >> 23) | (top >> 24), 0), 1.0f + 0x1p-22f},
             FloatCase{normal(top | (top >> 24) | 1, 0), 1.0f + 0x1p-23f},
             FloatCase{normal(top, -150), 0.0f},
             FloatCase{normal(top | 1, -150), smallest_float},
             FloatCase{normal(top | (top >> 1), -149, true), -2 * smallest_float},
             FloatCase{normal(~std::uint64_t{0} << 39, -127), std::numeric_limits<float>::min()},
             FloatCase{normal(~std::uint64_t{0} << 39, 127), std::numeric_limits<float>::infinity()},
             FloatCase{normal((~std::uint64_t{0} << 39) - 1, 127), std::numeric_limits<float>::max()},
             FloatCase{normal(top, 200), std::numeric_limits<float>::infinity()},
             // Rounded once from the extended value, not through a double.
             FloatCase{normal(top | (top >> 24) | (top >> 54), 0), 1.0f + 0x1p-23f},
         }) {
        EXPECT_EQ(bits_of(static_cast<float>(c.value)), bits_of(c.expected)) << c.expected;
        if (hardware_is_x87) {
            const volatile long double h = hardware(c.value);
            EXPECT_EQ(bits_of(static_cast<float>(h)), bits_of(c.expected)) << "the table: " << c.expected;
        }
    }
}

TEST(FromNarrower, IsExact) {
    EXPECT_PRED2(same_bits, soft_extended(1.0), one);
    EXPECT_PRED2(same_bits, soft_extended(-0.0), negative_zero);
    EXPECT_PRED2(same_bits, soft_extended(smallest_double), normal(top, -1074));
    EXPECT_PRED2(same_bits, soft_extended(largest_double), normal(~std::uint64_t{0} << 11, 1023));
    EXPECT_PRED2(same_bits, soft_extended(std::numeric_limits<float>::denorm_min()), normal(top, -149));
    EXPECT_PRED2(same_bits, soft_extended(0.1f), normal(0xCCCCCD0000000000u, -4));
    EXPECT_PRED2(same_bits, soft_extended(-std::numeric_limits<double>::infinity()), negative_infinity);
    // A signalling NaN is quieted; the payload moves to the top fraction bits.
    EXPECT_PRED2(same_bits, soft_extended(std::numeric_limits<double>::signaling_NaN()),
                 soft_extended::from_bits(0x7FFF, 0xE000000000000000u));
    for (const double d : {0.1, -3.75, 1e300, 1e-310, 5e-324}) {
        EXPECT_EQ(bits_of(static_cast<double>(soft_extended(d))), bits_of(d)) << d;
    }
}

TEST(FromIntegers, IsExact) {
    EXPECT_PRED2(same_bits, soft_extended(0), zero);
    EXPECT_PRED2(same_bits, soft_extended(-1), normal(top, 0, true));
    EXPECT_PRED2(same_bits, soft_extended(std::numeric_limits<std::int64_t>::min()), normal(top, 63, true));
    EXPECT_PRED2(same_bits, soft_extended(std::numeric_limits<std::uint64_t>::max()),
                 normal(~std::uint64_t{0}, 63));
    EXPECT_PRED2(same_bits, soft_extended(std::int32_t{-2147483647}), normal(0xFFFFFFFE00000000u, 30, true));
    EXPECT_PRED2(same_bits, soft_extended(std::uint32_t{2147483647}), normal(0xFFFFFFFE00000000u, 30));
    EXPECT_PRED2(same_bits, soft_extended(std::int16_t{-12}), normal(top | (top >> 1), 3, true));
}

TEST(ToIntegers, TruncatesTowardZero) {
    EXPECT_EQ(static_cast<int>(normal(top | (top >> 2), 1)), 2);  // 2.5
    EXPECT_EQ(static_cast<int>(normal(top | (top >> 2), 1, true)), -2);
    EXPECT_EQ(static_cast<int>(normal(~std::uint64_t{0}, -1)), 0);
    EXPECT_EQ(static_cast<int>(normal(~std::uint64_t{0}, -1, true)), 0);
    EXPECT_EQ(static_cast<int>(smallest_subnormal), 0);
    EXPECT_EQ(static_cast<std::int64_t>(normal(~std::uint64_t{0} << 1, 62)),
              std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(static_cast<std::int64_t>(normal(top, 63, true)), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(static_cast<std::uint64_t>(normal(~std::uint64_t{0}, 63)),
              std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(static_cast<std::uint32_t>(normal(~std::uint64_t{0}, 31)), 4294967295u);
    EXPECT_EQ(static_cast<int>(normal(top | 1, 3)), 8);
}

TEST(Comparisons, OrderByValue) {
    const soft_extended nan = indefinite;
    const std::vector<soft_extended> ascending = {negative_infinity,
                                                  -largest,
                                                  normal(top | 1, 0, true),
                                                  -one,
                                                  -smallest_normal,
                                                  -smallest_subnormal,
                                                  zero,
                                                  smallest_subnormal,
                                                  subnormal(top - 1),
                                                  smallest_normal,
                                                  one,
                                                  normal(top | 1, 0),
                                                  largest,
                                                  infinity};
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        for (std::size_t j = 0; j < ascending.size(); ++j) {
            const soft_extended a = ascending[i];
            const soft_extended b = ascending[j];
            EXPECT_EQ(a < b, i < j) << i << " " << j;
            EXPECT_EQ(a <= b, i <= j) << i << " " << j;
            EXPECT_EQ(a > b, i > j) << i << " " << j;
            EXPECT_EQ(a >= b, i >= j) << i << " " << j;
            EXPECT_EQ(a == b, i == j) << i << " " << j;
            EXPECT_EQ(a != b, i != j) << i << " " << j;
        }
        EXPECT_FALSE(nan < ascending[i] || nan <= ascending[i] || nan > ascending[i] || nan >= ascending[i] ||
                     nan == ascending[i]);
        EXPECT_TRUE(nan != ascending[i]);
    }
    EXPECT_TRUE(zero == negative_zero);
    EXPECT_FALSE(zero < negative_zero);
    EXPECT_FALSE(nan == nan);
}

TEST(Classification, AsTheStandardFunctions) {
    using kalmir::detail::binary_exponent;
    EXPECT_EQ(binary_exponent(one), 0);
    EXPECT_EQ(binary_exponent(normal(~std::uint64_t{0}, 5, true)), 5);
    EXPECT_EQ(binary_exponent(smallest_normal), -16382);
    EXPECT_EQ(binary_exponent(subnormal(top - 1)), -16383);
    EXPECT_EQ(binary_exponent(smallest_subnormal), -16445);
    EXPECT_EQ(binary_exponent(zero), FP_ILOGB0);
    EXPECT_EQ(binary_exponent(infinity), INT_MAX);
    EXPECT_EQ(binary_exponent(indefinite), FP_ILOGBNAN);
    EXPECT_TRUE(is_nan(indefinite));
    EXPECT_FALSE(is_nan(infinity));
    EXPECT_TRUE(is_inf(negative_infinity));
    EXPECT_FALSE(is_inf(largest));
    EXPECT_PRED2(same_bits, abs(-smallest_subnormal), smallest_subnormal);
    EXPECT_PRED2(same_bits, abs(negative_zero), zero);
    EXPECT_PRED2(same_bits, -zero, negative_zero);
}

// Operands over mixed exponent ranges, from the raw bits of a fixed-seed
// std::mt19937_64 (whose output the standard fixes, so the operands are the
// same on every platform): near 1, anywhere, near the subnormals, near
// overflow, and a few zeros, infinities and NaNs. Significands have runs of
// trailing zeros or ones, so that ties and carries are frequent.
class Operands {
public:
    explicit Operands(std::uint64_t seed) : bits_(seed) {}

    soft_extended next() {
        const std::uint64_t choice = bits_();
        const bool negative = (choice & 1u) != 0;
        const auto sign = static_cast<std::uint16_t>(negative ? 0x8000 : 0);
        const unsigned kind = (choice >> 1) % 64;
        if (kind == 0) return soft_extended::from_bits(sign, 0);
        if (kind == 1) return soft_extended::from_bits(static_cast<std::uint16_t>(sign | 0x7FFF), top);
        if (kind == 2) {  // any NaN
            return soft_extended::from_bits(static_cast<std::uint16_t>(sign | 0x7FFF), top | (bits_() >> 1));
        }
        int biased = 0;
        const std::uint64_t r = bits_();
        if (kind < 24) {
            biased = 16383 - 70 + static_cast<int>(r % 141);
        } else if (kind < 40) {
            biased = 1 + static_cast<int>(r % 0x7FFE);
        } else if (kind < 52) {
            biased = static_cast<int>(r % 140);  // 0: subnormal
        } else {
            biased = 0x7FFE - static_cast<int>(r % 70);
        }
        return soft_extended::from_bits(static_cast<std::uint16_t>(sign | biased), significand(biased == 0));
    }

    // An operand within a few binades of a, for sums that cancel or tie.
    soft_extended near(soft_extended a) {
        const int biased = a.sign_exponent() & 0x7FFF;
        if (biased == 0 || biased == 0x7FFF) return next();
        const std::uint64_t choice = bits_();
        int shifted = biased + static_cast<int>(choice % 141) - 70;
        shifted = shifted < 1 ? 1 : (shifted > 0x7FFE ? 0x7FFE : shifted);
        const auto sign = static_cast<std::uint16_t>((choice >> 40) & 1u ? 0x8000 : 0);
        return soft_extended::from_bits(static_cast<std::uint16_t>(sign | shifted), significand(false));
    }

    std::uint64_t raw() { return bits_(); }

    // A double of 53 random bits between about 2^-100 and 2^153.
    double double_value() {
        const auto m = static_cast<double>(bits_() >> 11);
        const int e = static_cast<int>(bits_() % 200) - 100;
        return std::ldexp(m, e);
    }

private:
    std::uint64_t significand(bool subnormal) {
        std::uint64_t m = bits_();
        const std::uint64_t pattern = bits_();
        const unsigned run = static_cast<unsigned>(pattern % 64);
        switch ((pattern >> 8) % 4) {
        case 0: m &= ~std::uint64_t{0} << run; break;     // trailing zeros
        case 1: m |= ~(~std::uint64_t{0} << run); break;  // trailing ones
        case 2: m = (m & (~std::uint64_t{0} << run)) | (std::uint64_t{1} << run) >> 1; break;  // a lone bit
        default: break;
        }
        return subnormal ? m >> 1 : m | top;
    }

    std::mt19937_64 bits_;
};

class RandomSample : public testing::TestWithParam<Op> {};

// The operands compared with the hardware: a million of each, and under an
// emulator (i386 under qemu-i386, whose x87 is emulated too), where they
// took 20 s, a fifth of that.
constexpr int hardware_samples = kalmir::testing_support::under_emulator ? 200000 : 1000000;

TEST_P(RandomSample, MatchesTheHardware) {
    if (!hardware_is_x87) GTEST_SKIP() << "long double is not the x87 format here";
    Operands operands(20261222u + static_cast<unsigned>(GetParam()));
    int failures = 0;
    for (int i = 0; i < hardware_samples && failures < 10; ++i) {
        const soft_extended a = operands.next();
        const soft_extended b = (i % 2 == 0) ? operands.near(a) : operands.next();
        const soft_extended soft = apply(GetParam(), a, b);
        const soft_extended hard = apply_on_hardware(GetParam(), a, b);
        if (!same_bits(soft, hard)) {
            ++failures;
            ADD_FAILURE() << testing::PrintToString(a) << " op " << testing::PrintToString(b) << ": "
                          << testing::PrintToString(soft) << " instead of " << testing::PrintToString(hard);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachOperation, RandomSample,
                         testing::Values(Op::add, Op::subtract, Op::multiply, Op::divide));

TEST(RandomSample, QuotientsNearHalfway) {
    if (!hardware_is_x87) GTEST_SKIP() << "long double is not the x87 format here";
#ifdef __SIZEOF_INT128__
    // a = b * (q + 1/2) / 2^64 rounded: a / b lies within about 2^-64 ulps of
    // the halfway point between two neighbours.
    __extension__ using u128 = unsigned __int128;
    Operands operands(7u);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t b = operands.raw() | top;
        const std::uint64_t q = operands.raw() | top;
        const u128 product = static_cast<u128>(b) * q + (b >> 1) + (operands.raw() % 5) - 2;
        const auto a = static_cast<std::uint64_t>(product >> 63);
        if ((a & top) == 0) continue;
        const soft_extended x = normal(a, 0);
        const soft_extended y = normal(b, 0);
        ASSERT_PRED2(same_bits, x / y, apply_on_hardware(Op::divide, x, y)) << std::hex << a << " / " << b;
    }
#endif
}

TEST(RandomSample, ConversionsMatchTheHardware) {
    if (!hardware_is_x87) GTEST_SKIP() << "long double is not the x87 format here";
    Operands operands(99u);
    for (int i = 0; i < hardware_samples; ++i) {
        soft_extended x = operands.next();
        // Rescaled near the double's and the float's subnormal boundaries.
        const int biased = x.sign_exponent() & 0x7FFF;
        if (i % 3 != 0 && biased != 0 && biased != 0x7FFF) {
            const int centre = i % 3 == 1 ? 16383 - 1022 : 16383 - 126;
            const int shifted = centre - 60 + static_cast<int>(operands.raw() % 120);
            x = soft_extended::from_bits(static_cast<std::uint16_t>((x.sign_exponent() & 0x8000) | shifted),
                                         x.significand());
        }
        const volatile long double h = hardware(x);
        ASSERT_EQ(bits_of(static_cast<double>(x)), bits_of(static_cast<double>(h)))
            << testing::PrintToString(x);
        ASSERT_EQ(bits_of(static_cast<float>(x)), bits_of(static_cast<float>(h)))
            << testing::PrintToString(x);
        const double d = operands.double_value();
        const volatile long double hd = static_cast<long double>(d);
        ASSERT_PRED2(same_bits, soft_extended(d), from_hardware(hd));
        const auto n = static_cast<std::int64_t>(operands.raw());
        const volatile long double hn = static_cast<long double>(n);
        ASSERT_PRED2(same_bits, soft_extended(n), from_hardware(hn));
        ASSERT_EQ(static_cast<std::int64_t>(soft_extended(n) / normal(top, 20)),
                  static_cast<std::int64_t>(hn / 1048576.0L));
    }
}

// The same operation sequence folded into one hash of the result bits: the
// constant below is the hash of the x87 hardware's results (checked where the
// hardware is x87), so the test proves the software type on any platform.
std::uint64_t fold(std::uint64_t hash, std::uint64_t value) {
    for (int byte = 0; byte < 8; ++byte) {
        hash = (hash ^ ((value >> (8 * byte)) & 0xFFu)) * 0x100000001B3u;  // FNV-1a
    }
    return hash;
}
std::uint64_t fold(std::uint64_t hash, soft_extended x) {
    return fold(fold(hash, x.sign_exponent()), x.significand());
}

template <class Real, class ToBits, class FromBits>
std::uint64_t sequence_hash(FromBits make, ToBits bits) {
    Operands operands(314159u);
    std::uint64_t hash = 0xCBF29CE484222325u;
    for (int i = 0; i < 200000; ++i) {
        const soft_extended sa = operands.next();
        const soft_extended sb = (i % 2 == 0) ? operands.near(sa) : operands.next();
        const Real a = make(sa);
        const Real b = make(sb);
        hash = fold(hash, bits(a + b));
        hash = fold(hash, bits(a - b));
        hash = fold(hash, bits(a * b));
        hash = fold(hash, bits(a / b));
        hash = fold(hash, bits_of(static_cast<double>(a)));
        hash = fold(hash, bits_of(static_cast<float>(a)));
        hash = fold(hash, (a < b ? 1u : 0u) | (a == b ? 2u : 0u) | (a > b ? 4u : 0u) | (a <= b ? 8u : 0u));
        const double d = operands.double_value();
        const auto from_double = static_cast<Real>(d);
        hash = fold(hash, bits(from_double * a));
    }
    return hash;
}

constexpr std::uint64_t x87_sequence_hash = 0x4C898DD516D21C2Du;

TEST(SequenceHash, EqualsTheX87Hardware) {
    const std::uint64_t soft =
        sequence_hash<soft_extended>([](soft_extended x) { return x; }, [](soft_extended x) { return x; });
    if (hardware_is_x87) {
        const std::uint64_t hard = sequence_hash<long double>([](soft_extended x) { return hardware(x); },
                                                              [](long double x) { return from_hardware(x); });
        EXPECT_EQ(hard, x87_sequence_hash) << std::hex << hard;
    }
    EXPECT_EQ(soft, x87_sequence_hash) << std::hex << soft;
}

}  // namespace

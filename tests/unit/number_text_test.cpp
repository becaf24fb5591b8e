// SPDX-License-Identifier: MIT
#include "console/number_text.h"
#include "console/internal/real_text_steps.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include <gtest/gtest.h>

using namespace kalmir;

namespace {

struct RealCase {
    long double value;
    const char* text;
};

// Every value of the tables is a double (or a float), so it is exact in the
// extended type whether that is long double or the software type.
std::string text_of(long double value) {
    const auto as_double = static_cast<double>(value);
    EXPECT_TRUE(std::isnan(value) || static_cast<long double>(as_double) == value) << "not a double";
    return std::string(real_text(widen(as_double)).view());
}

// Each value as the double (or, where marked, the float) a program hands in.
class DoubleText : public testing::TestWithParam<RealCase> {};

TEST_P(DoubleText, MatchesTheRule) {
    const RealCase c = GetParam();
    EXPECT_EQ(text_of(c.value), c.text) << static_cast<double>(c.value);
}

long double d(double v) {
    return static_cast<long double>(v);
}
long double f(float v) {
    return static_cast<long double>(v);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DoubleText,
    testing::Values(RealCase{d(0.0), "0"}, RealCase{d(-0.0), "0"}, RealCase{d(1.0), "1"},
                    RealCase{d(-1.0), "-1"}, RealCase{d(10.0), "10"}, RealCase{d(0.5), "0.5"},
                    RealCase{d(100.0), "100"}, RealCase{d(816.75), "816.75"},
                    RealCase{d(8.33333333), "8.333333"}, RealCase{d(123.456789), "123.456789"},
                    RealCase{d(123456.0), "123456"}, RealCase{d(1234567.0), "1234567"},
                    RealCase{d(1000000.0), "1000000"}, RealCase{d(12345678.0), "12345678"},
                    RealCase{d(16777215.0), "16777215"}, RealCase{d(16777216.0), "1.677722e+07"},
                    RealCase{d(20000000.0), "2e+07"}, RealCase{d(99999999.0), "1e+08"},
                    RealCase{d(2.5e10), "2.5e+10"}, RealCase{d(1e100), "1e+100"},
                    RealCase{d(0.0001), "0.0001"}, RealCase{d(0.0001234), "0.000123"},
                    RealCase{d(0.00001234), "1.234e-05"}, RealCase{d(0.000099999999), "1e-04"},
                    RealCase{d(999999.5), "999999.5"}, RealCase{d(0.0078125), "0.007813"},
                    RealCase{d(1.0078125), "1.007812"}, RealCase{d(2.0078125), "2.007813"},
                    RealCase{d(1.5e-300), "1.5e-300"}, RealCase{f(98.76f), "98.760002"},
                    RealCase{f(10.0234f), "10.0234"}, RealCase{f(35.857864f), "35.857864"}));

// Cases where the numbered steps, not the usual rounding, decide the text.
INSTANTIATE_TEST_SUITE_P(
    RuleDetails, DoubleText,
    testing::Values(
        // From 2^24 up the estimate leaves two digits before the point, and the
        // rounding is added before the division by 10: the seventh significant
        // digit is cut, not rounded.
        RealCase{d(123456789.0), "1.234567e+08"},
        // The fixed notation is kept when the rounding carries into a new digit.
        RealCase{d(9999999.9999999), "10000000"}, RealCase{d(0.99999999), "1"},
        // The rounding sum is exactly 10 (9.9999995 and the table's 5e-7 round
        // to it in extended precision): still one digit before the point.
        RealCase{d(99999995.0), "1e+08"}, RealCase{d(9.9999995e18), "1e+19"},
        // The exponent has at least two digits, and three where needed.
        RealCase{d(1e-5), "1e-05"}, RealCase{d(1.7976931348623157e308), "1.797693e+308"},
        RealCase{d(4.9406564584124654e-324), "4.940656e-324"}, RealCase{d(-2.5e-7), "-2.5e-07"},
        // Where the exponent estimate is two too large, the scaling steps on
        // until one digit stands before the point.
        RealCase{std::ldexp(1.0L, -877), "9.924161e-265"}, RealCase{std::ldexp(1.0L, -681), "9.967195e-206"},
        // Places after the point are six, counted from the point.
        RealCase{d(0.000123456), "0.000123"}, RealCase{d(0.0012345678), "0.001235"},
        RealCase{d(0.12345649), "0.123456"},
        // Stripping stops at the point: zeros before it stay.
        RealCase{d(1000.0), "1000"}, RealCase{d(100.5), "100.5"}, RealCase{f(111.4f), "111.400002"}));

TEST(RealText, NonFiniteValuesHaveTheirOwnWords) {
    EXPECT_EQ(text_of(std::numeric_limits<long double>::infinity()), "inf");
    EXPECT_EQ(text_of(-std::numeric_limits<long double>::infinity()), "-inf");
    EXPECT_EQ(text_of(std::numeric_limits<long double>::quiet_NaN()), "nan");
    EXPECT_EQ(text_of(-std::numeric_limits<long double>::quiet_NaN()), "nan");
}

TEST(RealText, EveryBinaryExponentReadsBackAsItsValue) {
    // The ends of each binary exponent of double precision: the text starts
    // with a digit (in scientific notation from 1 to 9) and reads back within a unit of its last place.
    for (int e = -1074; e <= 1023; ++e) {
        const long double low = std::ldexp(1.0L, e);
        const long double high =
            e < -1022 ? low : static_cast<long double>(std::nextafter(std::ldexp(1.0, e + 1), 0.0));
        for (const long double value : {low, high}) {
            const std::string text = text_of(value);
            const bool fixed = text.find('e') == std::string::npos;
            ASSERT_GE(text[0], fixed ? '0' : '1') << e << " " << text;
            ASSERT_LE(text[0], '9') << e << " " << text;
            const long double back = std::strtold(text.c_str(), nullptr);
            const long double unit = fixed ? 1e-6L : value * 1e-6L;
            ASSERT_LE(std::fabs(back - value), 2.0L * unit) << e << " " << text;
        }
    }
}

// floor(e2 * log10 2), from log10 2 to 15 places in integers: the error of
// the product, below 1100 * 10^-15, cannot move it across an integer, as no
// e2 * log10 2 with e2 != 0 lies that close to one (checked too).
int floor_of_e2_log10_2(int e2) {
    constexpr std::int64_t log10_2 = 301029995663981;  // 10^15 log10 2, rounded down
    constexpr std::int64_t one = 1000000000000000;
    const std::int64_t product = e2 * log10_2;
    const std::int64_t floor = product >= 0 ? product / one : -((-product + one - 1) / one);
    const std::int64_t fraction = product - floor * one;
    EXPECT_TRUE(e2 == 0 || (fraction > 2000 && fraction < one - 2000)) << e2;
    return static_cast<int>(floor);
}

TEST(RealTextSteps, TheExponentEstimateMissesByTheDocumentedAmounts) {
    // Every binary exponent a float or a double can have.
    for (int e2 = -1074; e2 <= 1023; ++e2) {
        int off = 0;  // the estimate less floor(e2 * log10 2)
        if (e2 == 681 || e2 == 877) {
            off = -1;
        } else if (e2 == -681 || e2 == -877) {
            off = 2;
        } else if (e2 < 0) {
            off = 1;
        }
        EXPECT_EQ(detail::decimal_exponent_estimate(e2), floor_of_e2_log10_2(e2) + off) << e2;
    }
}

struct ScaledCase {
    double magnitude;
    int exponent;  // after the rounding
    bool fixed;
    long long leading;  // the first seven digits taken
};

// The digits a text takes, as one integer.
long long leading_digits(extended digits) {
    long long n = 0;
    for (int i = 0; i < 7; ++i) {
        const int digit = integer_part(digits);
        n = n * 10 + digit;
        digits = (digits - widen(digit)) * widen(10);
    }
    return n;
}

TEST(RealTextSteps, ScalingAndRoundingTable) {
    const ScaledCase table[] = {
        {1.0, 0, true, 1000000},
        {816.75, 2, true, 8167500},
        // The estimate leaves two digits before the point: the notation is
        // chosen with its exponent (6, fixed), the division by 10 comes after
        // the rounding.
        {16777215.0, 7, true, 1677721},
        {123456789.0, 8, false, 1234567},
        // Rounding carries into a new digit: the exponent goes up, the
        // notation stays.
        {9999999.9999999, 7, true, 1000000},
        {0.99999999, 0, true, 1000000},
        {0.000099999999, -4, false, 1000000},
        // The rounding sum is exactly 10 in extended precision.
        {99999995.0, 8, false, 1000000},
        // The estimate two too large: two steps of the scaling up.
        {std::ldexp(1.0, -877), -265, false, 9924161},
        {std::ldexp(1.0, -681), -206, false, 9967195},
        // The estimate one too small: two digits before the point, so the
        // rounding is added at the seventh significant digit and cuts it
        // (1.0076418... is written 1.007641e+264).
        {std::ldexp(1.0, 877), 264, false, 1007641},
        {std::ldexp(1.0, 681), 205, false, 1003291},
        {4.9406564584124654e-324, -324, false, 4940656},
        {1.7976931348623157e308, 308, false, 1797693},
    };
    for (const ScaledCase& c : table) {
        const detail::ScaledReal scaled = detail::scale_and_round(widen(c.magnitude));
        EXPECT_EQ(scaled.exponent, c.exponent) << text_of(static_cast<long double>(c.magnitude));
        EXPECT_EQ(scaled.fixed, c.fixed) << text_of(static_cast<long double>(c.magnitude));
        EXPECT_GE(scaled.digits, widen(1)) << text_of(static_cast<long double>(c.magnitude));
        EXPECT_LT(scaled.digits, widen(10)) << text_of(static_cast<long double>(c.magnitude));
        EXPECT_EQ(leading_digits(scaled.digits), c.leading) << text_of(static_cast<long double>(c.magnitude));
    }
}

struct IntegerCase {
    std::int32_t value;
    const char* text;
};

class IntegerTextTable : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerTextTable, IsPlainDecimal) {
    EXPECT_EQ(integer_text(GetParam().value).view(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, IntegerTextTable,
                         testing::Values(IntegerCase{0, "0"}, IntegerCase{7, "7"},
                                         IntegerCase{-32768, "-32768"}, IntegerCase{1073741824, "1073741824"},
                                         IntegerCase{2147483647, "2147483647"},
                                         IntegerCase{INT32_MIN, "-2147483648"}));

}  // namespace

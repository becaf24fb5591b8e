// SPDX-License-Identifier: MIT
#include "program_support/arguments.h"

#include <cstdint>

#include <gtest/gtest.h>

using namespace kalmir::program_support;

namespace {

struct NumberCase {
    const char* text;
    std::int32_t value;
};

class NumberRule : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberRule, ReadsTheArgument) {
    EXPECT_EQ(argument_number(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberRule,
    testing::Values(NumberCase{"1000", 1000}, NumberCase{"2500x", 2500}, NumberCase{"abc", 0},
                    NumberCase{"", 0}, NumberCase{"+7", 7}, NumberCase{"-0", 0}, NumberCase{"-35", -35},
                    NumberCase{" \t\n\v\f\r42", 42},  // every white-space character is skipped
                    NumberCase{" 9", 9}, NumberCase{"\t9", 9}, NumberCase{"\n9", 9}, NumberCase{"\v9", 9},
                    NumberCase{"\f9", 9}, NumberCase{"\r9", 9}, NumberCase{"\b9", 0},
                    NumberCase{"40000", 40000}, NumberCase{"-32769", -32769},  // 32-bit, low bits below
                    NumberCase{"\t-5", -5}, NumberCase{"1 2", 1}, NumberCase{"+", 0}, NumberCase{"-", 0},
                    NumberCase{"+-5", 0}, NumberCase{"- 5", 0},
                    NumberCase{"\xA0"
                               "5",
                               0},
                    // Modulo 2^32, read as signed 32-bit.
                    NumberCase{"2147483647", 2147483647}, NumberCase{"2147483648", INT32_MIN},
                    NumberCase{"4294967296", 0}, NumberCase{"4294967297", 1},
                    NumberCase{"-2147483649", 2147483647},
                    NumberCase{"12345678901234567890", -350287150}));  // 12345678901234567890 mod 2^32

struct LowBitsCase {
    std::int32_t value;
    std::int16_t low;
};

class LowBits : public testing::TestWithParam<LowBitsCase> {};

TEST_P(LowBits, KeepsTheLow16BitsSigned) {
    EXPECT_EQ(low_16_bits(GetParam().value), GetParam().low);
}

INSTANTIATE_TEST_SUITE_P(Table, LowBits,
                         testing::Values(LowBitsCase{40000, -25536}, LowBitsCase{65636, 100},
                                         LowBitsCase{70000, 4464}, LowBitsCase{-32769, 32767},
                                         LowBitsCase{-32768, -32768}, LowBitsCase{32767, 32767},
                                         LowBitsCase{65536, 0}, LowBitsCase{-1, -1}));

TEST(ArgumentAt, APositionBeyondTheLastReadsAsEmptyText) {
    char program[] = "FITKLASS";
    char first[] = "1000";
    char* argv[] = {program, first, nullptr};
    EXPECT_STREQ(argument_at(2, argv, 1), "1000");
    EXPECT_STREQ(argument_at(2, argv, 2), "");
    EXPECT_STREQ(argument_at(2, argv, 7), "");
    EXPECT_STREQ(argument_at(0, argv, 1), "");  // an empty argument vector
}

}  // namespace

// SPDX-License-Identifier: MIT
// The 128-bit integer helper at the carries and borrows of its halves. Its
// products and quotients take the hardware's 128-bit type where the compiler
// has one and 32-bit halves elsewhere (the i686 build): the same table checks
// both, so a fault in the portable path shows in the cross run.
#include "random/internal/uint128.h"

#include <cstdint>
#include <ostream>

#include <gtest/gtest.h>

namespace kalmir::detail {

// Failures print both halves.
void PrintTo(Uint128 x, std::ostream* os) {
    *os << std::hex << "{0x" << x.high << ", 0x" << x.low << "}" << std::dec;
}

}  // namespace kalmir::detail

namespace {

using kalmir::detail::Uint128;

constexpr std::uint64_t all_ones = ~std::uint64_t{0};

TEST(Uint128, SumsAndDifferencesCarryBetweenTheHalves) {
    EXPECT_EQ((Uint128{0, all_ones} + Uint128{0, 1}), (Uint128{1, 0}));
    EXPECT_EQ((Uint128{all_ones, all_ones} + Uint128{0, 1}), (Uint128{0, 0}));  // modulo 2^128
    EXPECT_EQ((Uint128{1, 0} - Uint128{0, 1}), (Uint128{0, all_ones}));
    EXPECT_EQ((Uint128{0, 0} - Uint128{0, 1}), (Uint128{all_ones, all_ones}));
    EXPECT_TRUE((Uint128{0, all_ones} < Uint128{1, 0}));
    EXPECT_FALSE((Uint128{1, 0} < Uint128{0, all_ones}));
    EXPECT_FALSE((Uint128{1, 2} < Uint128{1, 2}));
}

TEST(Uint128, ProductsAreExact) {
    const struct {
        std::uint64_t a, b;
        Uint128 product;
    } cases[] = {
        {all_ones, all_ones, {0xfffffffffffffffe, 0x0000000000000001}},
        {all_ones, 1, {0, all_ones}},
        {0x00000000ffffffff, 0x00000000ffffffff, {0, 0xfffffffe00000001}},
        {0x0000000100000000, 0x0000000100000000, {1, 0}},
        {0x8000000000000000, 2, {1, 0}},
        {0x123456789abcdef0, 0xfedcba9876543210, {0x121fa00ad77d7422, 0x236d88fe5618cf00}},
        {0, all_ones, {0, 0}},
        // The middle partial products carry into the high half.
        {0xffffffff00000001, 0xffffffff00000001, {0xfffffffe00000002, 0xfffffffe00000001}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kalmir::detail::multiply(c.a, c.b), c.product) << std::hex << c.a << " * " << c.b;
        EXPECT_EQ(kalmir::detail::multiply(c.b, c.a), c.product) << std::hex << c.b << " * " << c.a;
    }
}

TEST(Uint128, QuotientsAndRemainders) {
    const struct {
        Uint128 n;
        std::uint64_t divisor, quotient, remainder;
    } cases[] = {
        {{0, all_ones}, 1, all_ones, 0},
        {{0xfffffffffffffffe, all_ones}, all_ones, all_ones, 0xfffffffffffffffe},
        {{0x8000000000000000, 0}, 0xc000000000000000, 0xaaaaaaaaaaaaaaaa, 0x8000000000000000},
        {{0x7fffffffffffffff, all_ones}, 0x8000000000000000, all_ones, 0x7fffffffffffffff},
        {{1, 0}, 3, 0x5555555555555555, 1},
        {{0x0000000123456789, 0xabcdef0123456789},
         0x8000000000000001,
         0x00000002468acf13,
         0x2bcdeefedcba9876},
        {{0, 12345}, 10, 1234, 5},
    };
    for (const auto& c : cases) {
        std::uint64_t remainder = 0;
        EXPECT_EQ(kalmir::detail::divide(c.n, c.divisor, remainder), c.quotient) << std::hex << c.divisor;
        EXPECT_EQ(remainder, c.remainder) << std::hex << c.divisor;
    }
    // Any dividend, by a divisor below its high half.
    EXPECT_EQ(kalmir::detail::divide(Uint128{std::uint64_t{1} << 63, 0}, 3),
              (Uint128{0x2aaaaaaaaaaaaaaa, 0xaaaaaaaaaaaaaaaa}));
    EXPECT_EQ(kalmir::detail::divide(Uint128{all_ones, all_ones}, all_ones), (Uint128{1, 1}));
}

// Every bit shifted out sets bit 0; none leaves it as the plain shift does.
TEST(Uint128, ShiftsRightJammingTheLostBits) {
    const Uint128 a = {0x8000000000000001, 0x0000000000000003};
    const struct {
        int n;
        Uint128 jammed;
    } cases[] = {
        {0, a},
        {1, {0x4000000000000000, 0x8000000000000001}},
        {2, {0x2000000000000000, 0x4000000000000001}},
        {63, {1, 3}},
        {64, {0, 0x8000000000000001}},
        {65, {0, 0x4000000000000001}},
        {127, {0, 1}},
        {128, {0, 1}},
        {200, {0, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kalmir::detail::shift_right_jamming(a, c.n), c.jammed) << c.n;
    }
    const Uint128 top = {std::uint64_t{1} << 63, 0};
    EXPECT_EQ(kalmir::detail::shift_right_jamming(top, 64), (Uint128{0, std::uint64_t{1} << 63}));
    EXPECT_EQ(kalmir::detail::shift_right_jamming(top, 126), (Uint128{0, 2}));
    EXPECT_EQ(kalmir::detail::shift_right(a, 128), (Uint128{0, 0}));
    EXPECT_EQ(kalmir::detail::shift_left(a, 64), (Uint128{3, 0}));
    EXPECT_EQ(kalmir::detail::shift_left(a, 128), (Uint128{0, 0}));
    EXPECT_EQ(kalmir::detail::leading_zeros(Uint128{0, 1}), 127);
    EXPECT_EQ(kalmir::detail::leading_zeros(a), 0);
}

}  // namespace

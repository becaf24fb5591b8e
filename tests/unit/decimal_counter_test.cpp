// SPDX-License-Identifier: MIT
#include "console/decimal_counter.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "console/console_stream.h"
#include "program_support/stream_access.h"

using namespace kalmir;

namespace {

std::string text_of(const DecimalCounter& counter) {
    char stored[DecimalCounter::max_store];
    const std::size_t size = counter.write_to(stored);
    EXPECT_EQ(size, counter.size());
    return {stored, size};
}

std::string expected_text(std::uint32_t value) {
    char chars[16];
    return {chars, static_cast<std::size_t>(std::to_chars(chars, chars + sizeof chars, value).ptr - chars)};
}

// The edges of the carries: every power of ten and its neighbours, the
// eight-digit word's end (10^8), and the top of the range.
std::vector<std::uint32_t> edges() {
    std::vector<std::uint32_t> values = {0, 1, 2, 9, 19, 99, 199, 999999999, 1999999999, 2147483646};
    for (std::uint32_t power = 10; power <= 1000000000u; power *= 10) {
        values.insert(values.end(), {power - 2, power - 1, power, power + 1});
    }
    values.insert(values.end(), {99999998, 199999999, 299999999, 1099999999, 2099999999});
    return values;
}

TEST(DecimalCounter, StartsAtItsValue) {
    for (const std::uint32_t value : edges()) EXPECT_EQ(text_of(DecimalCounter(value)), expected_text(value));
    EXPECT_EQ(text_of(DecimalCounter(2147483647u)), "2147483647");
}

// From each edge, a few steps up, every text as std::to_chars writes it.
TEST(DecimalCounter, IncrementsAcrossEveryCarry) {
    for (const std::uint32_t start : edges()) {
        DecimalCounter counter(start);
        for (std::uint32_t value = start + 1; value <= start + 25 && value <= 2147483647u; ++value) {
            counter.increment();
            ASSERT_EQ(text_of(counter), expected_text(value)) << "from " << start;
        }
    }
}

TEST(DecimalCounter, CountsFromZeroThroughTheFirstCarries) {
    DecimalCounter counter;
    for (std::uint32_t value = 1; value <= 1200000; ++value) {
        counter.increment();
        ASSERT_EQ(text_of(counter), expected_text(value));
    }
}

TEST(DecimalCounter, CountsAcrossTheEndOfTheLowWord) {
    for (const std::uint32_t start : {99999000u, 999999000u, 1999990000u, 2147482000u}) {
        DecimalCounter counter(start);
        for (std::uint32_t value = start + 1; value <= start + 2000 && value <= 2147483647u; ++value) {
            counter.increment();
            ASSERT_EQ(text_of(counter), expected_text(value));
        }
    }
}

// The text's 16 bytes as two words: the count's text, then zeros; and the
// units digit raised in place as add_to_units counts, up to a digit of 9.
TEST(DecimalCounter, GivesItsTextAsTwoWords) {
    for (const std::uint32_t start : edges()) {
        DecimalCounter counter(start);
        for (std::uint32_t n = 0; n <= 9 - start % 10; ++n) {
            DecimalCounter counted = counter;
            counted.add_to_units(n);
            std::uint64_t words[2];
            counted.text_words(words[0], words[1]);
            const std::string expected = expected_text(start + n);
            const std::string stored(reinterpret_cast<const char*>(words), sizeof words);
            ASSERT_EQ(stored.substr(0, expected.size()), expected) << "from " << start << " plus " << n;
            ASSERT_EQ(stored.substr(expected.size()), std::string(16 - expected.size(), '\0')) << start;
            ASSERT_EQ(counted.units_digit(), (start + n) % 10);
        }
    }
}

// Every count from 0 to 2^31 - 1; takes a while, so only with
// KALMIR_EXHAUSTIVE=1 in the environment.
TEST(DecimalCounterExhaustive, EveryCountUpTo2To31) {
    const char* opt_in = std::getenv("KALMIR_EXHAUSTIVE");
    if (opt_in == nullptr || std::string_view(opt_in) != "1") GTEST_SKIP() << "set KALMIR_EXHAUSTIVE=1";
    DecimalCounter counter;
    char expected[16];
    char stored[DecimalCounter::max_store];
    for (std::uint32_t value = 1; value <= 2147483647u; ++value) {
        counter.increment();
        const std::size_t size = counter.write_to(stored);
        const auto end = std::to_chars(expected, expected + sizeof expected, value).ptr;
        ASSERT_EQ(std::string_view(stored, size),
                  std::string_view(expected, static_cast<std::size_t>(end - expected)))
            << value;
    }
}

// The stream writes a counter as the integer item of the same value: the
// same bytes in the same blocks, wherever the buffer's end falls.
struct Recorded {
    static inline std::vector<std::string> calls;
    static ssize_t write(int /*fd*/, const void* bytes, std::size_t count) {
        calls.emplace_back(static_cast<const char*>(bytes), count);
        return static_cast<ssize_t>(count);
    }
};

TEST(DecimalCounter, StreamsAsTheIntegerItem) {
    for (const std::uint32_t start : {0u, 99999990u, 2147480000u}) {
        for (std::size_t offset = 0; offset < 20; ++offset) {
            const std::string lead(offset, 'x');
            Recorded::calls.clear();
            {
                ConsoleStream out(-1);
                detail::use_write(out, &Recorded::write);
                out << lead.c_str();
                for (std::uint32_t value = start + 1; value <= start + 1000 && value <= 2147483647u;
                     ++value) {
                    out << "   \r" << static_cast<std::int32_t>(value);
                }
            }
            const std::vector<std::string> as_integers = Recorded::calls;
            Recorded::calls.clear();
            {
                ConsoleStream out(-1);
                detail::use_write(out, &Recorded::write);
                out << lead.c_str();
                DecimalCounter counter(start);
                for (std::uint32_t value = start + 1; value <= start + 1000 && value <= 2147483647u;
                     ++value) {
                    counter.increment();
                    out << "   \r" << counter;
                }
            }
            ASSERT_EQ(Recorded::calls, as_integers) << start << " after " << offset << " bytes";
        }
    }
}

}  // namespace

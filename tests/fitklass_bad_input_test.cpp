// FITKLASS end to end with command lines a user gets wrong: missing, empty,
// blank and extra arguments, signs alone, numbers that wrap, bytes above 0x7F
// and the longest argument Linux passes; and the short texts on every kind of
// standard output.
//
// The runs start from the clock at 1, so their statistics are the documented
// ones: 100 draws in 100 classes give 108, 1000 draws in 100 classes
// 111.400002 and in 11 classes 20.111111.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "bad_input_table.h"
#include "fitklass_texts.h"
#include "program_run.h"

namespace {

using namespace fitklass_texts;
using bad_input::Expected;
using bad_input::high_bytes;
using bad_input::longest_argument;
using bad_input::short_run;

RunResult fitklass(const std::vector<std::string>& arguments, RunOptions options = {}) {
    return short_run(FITKLASS_PATH, arguments, std::move(options));
}

const std::string hundred_draws = completed_run(100, 100, "80", "120", "108");
const std::string thousand_draws = completed_run(100, 1000, "80", "120", "111.400002");
const std::string thousand_in_eleven = completed_run(11, 1000, "4.36675", "17.633249", "20.111111");

void expect_runs(const std::vector<Expected>& table) {
    bad_input::expect_runs(FITKLASS_PATH, table);
}

TEST(FitklassBadInput, ArgumentCountsAndEmptyArguments) {
    const std::string longest(longest_argument, '7');
    expect_runs({
        // Arguments after the second are never read, whatever they hold.
        {{"1000", "11", ""}, thousand_in_eleven, 0},
        {{"1000", "11", "", "\xFF", "999999999999999999999999999999"}, thousand_in_eleven, 0},
        {{"1000", "11", "x", "y", "z", "-1"}, thousand_in_eleven, 0},
        {{"1000", "11", longest, longest, longest, longest, longest}, thousand_in_eleven, 0},
        {{"99", "11", "1000"}, range_message, 1},
        {{"1000", "", "11"}, thousand_draws, 0},
        // An empty text in either position reads as 0: no usage text, since
        // there are arguments.
        {{"", "11"}, range_message, 1},
        {{"", ""}, range_message, 1},
        {{"1000", ""}, thousand_draws, 0},
        {{"", "", "", "", "", "", ""}, range_message, 1},
    });
}

struct Reading {
    std::string text;
    std::int32_t value;  // as the number rule reads it
};

TEST(FitklassBadInput, TheCountIsReadByTheNumberRule) {
    const Reading table[] = {
        // White space alone, each of the six characters, reads as 0.
        {" ", 0},
        {"\t", 0},
        {"\n", 0},
        {"\v", 0},
        {"\f", 0},
        {"\r", 0},
        {" \t\n\v\f\r", 0},
        {" \t\n\v\f\r100", 100},
        // A sign alone, or a second sign or a blank after it, ends the number
        // before any digit.
        {"+", 0},
        {"-", 0},
        {"+-100", 0},
        {"-+100", 0},
        {"- 100", 0},
        {"+ 100", 0},
        {"+100", 100},
        {"-1000", -1000},
        // 30 digits, modulo 2^32. 10^30 = 2^30 * 5^30 and 5^30 = 25^15 is 1
        // modulo 4, so 10^30 - 1 is 2^30 - 1 modulo 2^32.
        {"999999999999999999999999999999", 1073741823},
        {"-999999999999999999999999999999", -1073741823},
        // 10^29 = 2^29 * 5^29 and 5^29 is 5 modulo 8: 5 * 2^29 = 2684354560,
        // and 2684354560 + 1610612836 = 2^32 + 100.
        {"100000000000000000000000000000", -1610612736},
        {"100000000000000000001610612836", 100},
        {"100000000000000000001610613736", 1000},
        {"000000000000000000000000000100", 100},
        // Around the 32-bit bounds.
        {"4294967296", 0},
        {"-2147483649", 2147483647},
        {"4294967396", 100},
        {"-4294967196", 100},
        // Bytes above 0x7F are neither white space, sign nor digit.
        {high_bytes(), 0},
        {"100" + high_bytes(), 100},
        {"1000\xFF", 1000},
        {"\xA0"
         "100",
         0},
        // The longest argument. 10^131070 is a multiple of 2^32, so 131070
        // nines read as -1.
        {std::string(longest_argument - 3, ' ') + "100", 100},
        {std::string(longest_argument - 3, '0') + "100", 100},
        {"+" + std::string(longest_argument - 5, '0') + "1000", 1000},
        {std::string(longest_argument - 1, '9') + "x", -1},
        {"1" + std::string(longest_argument - 1, '0'), 0},
    };
    for (const Reading& row : table) {
        const std::vector<std::string> arguments{row.text};
        const RunResult run = fitklass(arguments);
        if (row.value == 100) {
            EXPECT_EQ(run.out, hundred_draws) << shown(arguments);
            EXPECT_EQ(run.status, 0) << shown(arguments);
        } else if (row.value == 1000) {
            EXPECT_EQ(run.out, thousand_draws) << shown(arguments);
            EXPECT_EQ(run.status, 0) << shown(arguments);
        } else {
            ASSERT_TRUE(row.value < 100 || row.value > 35000) << "no expected output for " << row.value;
            EXPECT_EQ(run.out, range_message) << shown(arguments);
            EXPECT_EQ(run.status, 1) << shown(arguments);
        }
        EXPECT_EQ(run.err, "") << shown(arguments);
    }
}

// The class count keeps the low 16 bits of its number; 10 or less means 100.
TEST(FitklassBadInput, TheClassCountIsReadByTheNumberRule) {
    const Reading table[] = {
        {"", 0},
        {" ", 0},
        {"\t", 0},
        {"\n", 0},
        {"\v", 0},
        {"\f", 0},
        {"\r", 0},
        // Each white-space character is skipped before a number.
        {" 11", 11},
        {"\t11", 11},
        {"\n11", 11},
        {"\v11", 11},
        {"\f11", 11},
        {"\r11", 11},
        {"\v\f\r\n\t +11", 11},
        {"+", 0},
        {"-", 0},
        {"+-11", 0},
        {"- 11", 0},
        {"-11", -11},
        // 30 digits: 10^30 - 1 is 2^30 - 1 modulo 2^32, whose low 16 bits are
        // all ones; its negative ends in 0x0001. 10^29 is a multiple of 2^29,
        // so its low 16 bits are those of what is added.
        {"999999999999999999999999999999", -1},
        {"-999999999999999999999999999999", 1},
        {"100000000000000000000000000011", 11},
        {"100000000000000000000000001001", 1001},
        // 0x80000000, 0x100000000, 0x7FFFFFFF; 2^32 + 11, 2^16 + 11, and
        // -65525 = 0xFFFF000B.
        {"2147483648", 0},
        {"4294967296", 0},
        {"-2147483649", -1},
        {"4294967307", 11},
        {"65547", 11},
        {"-65525", 11},
        {"32768", -32768},
        {"65536", 0},
        {"40011", -25525},
        // 10 is the largest value that still means 100: 2^32 + 10, 2^16 + 10.
        {"4294967306", 10},
        {"65546", 10},
        {"+10\xFF", 10},
        {high_bytes(), 0},
        {"11" + high_bytes(), 11},
        {"\xA0"
         "11",
         0},
        {std::string(longest_argument - 2, ' ') + "11", 11},
        {"+" + std::string(longest_argument - 3, '0') + "11", 11},
        {std::string(longest_argument - 4, '0') + "1001", 1001},
        {std::string(longest_argument - 1, '9') + "x", -1},
    };
    for (const Reading& row : table) {
        const std::vector<std::string> arguments{"1000", row.text};
        const RunResult run = fitklass(arguments);
        if (row.value <= 10) {
            EXPECT_EQ(run.out, thousand_draws) << shown(arguments);
            EXPECT_EQ(run.status, 0) << shown(arguments);
        } else if (row.value == 11) {
            EXPECT_EQ(run.out, thousand_in_eleven) << shown(arguments);
            EXPECT_EQ(run.status, 0) << shown(arguments);
        } else {
            ASSERT_GT(row.value, 1000) << "no expected output for " << row.value;
            EXPECT_EQ(run.out, "Klassenanzahl in [11,1000]") << shown(arguments);
            EXPECT_EQ(run.status, 1) << shown(arguments);
        }
        EXPECT_EQ(run.err, "") << shown(arguments);
    }
}

// Both numbers as the longest argument at once.
TEST(FitklassBadInput, TwoLongestArguments) {
    expect_runs({
        {{std::string(longest_argument - 4, '\t') + "1000", std::string(longest_argument - 2, '0') + "11"},
         thousand_in_eleven,
         0},
    });
}

// The usage text, each message and a short run reach a file, a pipe and a
// terminal as the same bytes; the terminal gets every item on its own.
TEST(FitklassBadInput, EveryOutputReceivesTheSameShortTexts) {
    const Expected table[] = {
        {{}, usage + range_message, 1},
        {{"99"}, range_message, 1},
        {{"100", "101"}, "Klassenanzahl in [11,100]", 1},
        {{"100"}, hundred_draws, 0},
    };
    for (const Expected& row : table) {
        for (const Output output : {Output::file, Output::pipe, Output::terminal}) {
            RunOptions options;
            options.output = output;
            const RunResult run = fitklass(row.arguments, options);
            EXPECT_EQ(run.out, row.out) << shown(row.arguments) << " output " << static_cast<int>(output);
            EXPECT_EQ(run.status, row.status)
                << shown(row.arguments) << " output " << static_cast<int>(output);
            EXPECT_EQ(run.err, "") << shown(row.arguments);
        }
    }
}

}  // namespace

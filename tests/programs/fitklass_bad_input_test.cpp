// SPDX-License-Identifier: MIT
// FITKLASS end to end with command lines a user gets wrong: missing, empty,
// blank and extra arguments, signs alone, numbers that wrap, bytes above 0x7F
// and the longest argument Linux passes; and the short texts on every kind of
// standard output.
//
// The runs start from the clock at 1, so their outputs are the documented
// ones of fitklass_texts.h.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/programs/bad_input_table.h"
#include "tests/programs/fitklass_texts.h"
#include "tests/programs/program_run.h"

namespace {

using namespace fitklass_texts;
using namespace bad_input;

RunResult fitklass(const std::vector<std::string>& arguments, RunOptions options = {}) {
    return short_run(FITKLASS_PATH, arguments, std::move(options));
}

const std::string hundred_draws = fitklass_texts::hundred_draws();
const std::string thousand_draws = fitklass_texts::thousand_draws();
const std::string thousand_in_eleven = fitklass_texts::thousand_in_eleven();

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

TEST(FitklassBadInput, TheCountIsReadByTheNumberRule) {
    const std::vector<Reading> table =
        number_rule_rows({100}, {
                                    {"-1000", -1000},
                                    // 2684354560 + 1610613736 = 2^32 + 1000.
                                    {"100000000000000000001610613736", 1000},
                                    {"1000\xFF", 1000},
                                    {"+" + std::string(longest_argument - 5, '0') + "1000", 1000},
                                });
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
    const std::vector<Reading> table =
        number_rule_rows({11}, {
                                   {"", 0},
                                   {" 11", 11},
                                   {"\t11", 11},
                                   {"\n11", 11},
                                   {"\v11", 11},
                                   {"\f11", 11},
                                   {"\r11", 11},
                                   {std::string(longest_argument - 4, '0') + "1001", 1001},
                                   // 10^29 is a multiple of 2^29, so its low 16 bits are
                                   // those of what is added.
                                   {"100000000000000000000000000011", 11},
                                   {"100000000000000000000000001001", 1001},
                                   // 2^16 + 11, and -65525 = 0xFFFF000B.
                                   {"65547", 11},
                                   {"-65525", 11},
                                   {"32768", -32768},
                                   {"65536", 0},
                                   {"40011", -25525},
                                   // 10 is the largest value that still means 100: 2^32
                                   // + 10, 2^16 + 10.
                                   {"4294967306", 10},
                                   {"65546", 10},
                                   {"+10\xFF", 10},
                               });
    for (const Reading& row : table) {
        const std::vector<std::string> arguments{"1000", row.text};
        const RunResult run = fitklass(arguments);
        const int classes = bad_input::low_16_bits_of(row.value);
        if (classes <= 10) {
            EXPECT_EQ(run.out, thousand_draws) << shown(arguments);
            EXPECT_EQ(run.status, 0) << shown(arguments);
        } else if (classes == 11) {
            EXPECT_EQ(run.out, thousand_in_eleven) << shown(arguments);
            EXPECT_EQ(run.status, 0) << shown(arguments);
        } else {
            ASSERT_GT(classes, 1000) << "no expected output for " << classes;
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
// terminal as the same bytes.
TEST(FitklassBadInput, EveryOutputReceivesTheSameShortTexts) {
    bad_input::expect_same_on_every_output(FITKLASS_PATH,
                                           {
                                               {{}, usage + range_message, 1},
                                               {{"99"}, range_message, 1},
                                               {{"100", "101"}, "Klassenanzahl in [11,100]", 1},
                                               {{"100"}, hundred_draws, 0},
                                           });
}

}  // namespace

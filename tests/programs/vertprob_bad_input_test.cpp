// SPDX-License-Identifier: MIT
// VERTPROB end to end with command lines a user gets wrong: too few or too many
// arguments, empty and blank ones, signs alone, numbers that wrap, bytes above
// 0x7F, the longest argument Linux passes and every possible letter byte; and
// the short texts on every kind of standard output.
//
// Most rows draw from a distribution whose every variate is one value v (a
// normal distribution of standard deviation 0, equal uniform bounds, or a mean
// of 0), so the whole output is known without the generator: the mean is v and
// the empirical variance 0.
#include <csignal>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/programs/bad_input_table.h"
#include "tests/programs/program_run.h"
#include "tests/programs/vertprob_texts.h"

namespace {

using namespace vertprob_texts;
using namespace bad_input;

RunResult vertprob(const std::vector<std::string>& arguments, RunOptions options = {}) {
    return short_run(VERTPROB_PATH, arguments, std::move(options));
}

// The output of a completed run of count draws that all come out as value. A
// negative count draws nothing, and the mean and the empirical variance are
// then 0 divided by a negative number.
std::string constant_run(const std::string& header, std::int32_t count, const std::string& value) {
    return banner + header + "\r\nAnzahl ZZ: " + std::to_string(count) + "\r\n" + progress(count) +
           "\r\nMittelwert:" + (count > 0 ? value : "0") + "\r\nEmpirische Streuung: 0\r\n";
}

std::string normal_header(int p1, int p2, int variance) {
    return "NORMALVERTEILT(" + std::to_string(p1) + "," + std::to_string(p2) +
           ")\t (theoret. Streuung: " + std::to_string(variance) + " )";
}

std::string uniform_header(int bound) {
    const std::string b = std::to_string(bound);
    return "GLEICHVERTEILT(" + b + "," + b + ")\t (theoret. Streuung: 0 )";
}

void expect_runs(const std::vector<Expected>& table) {
    bad_input::expect_runs(VERTPROB_PATH, table);
}

TEST(VertprobBadInput, ArgumentCountsAndEmptyArguments) {
    expect_runs({
        // One argument: the letter is missing, whatever the count.
        {{"-3"}, banner + bad_2nd, 255},
        {{""}, banner + bad_2nd, 255},
        // Two to four: the parameters default to 10 and 2.
        {{"-3", "g"}, constant_run("GLEICHVERTEILT(10,2)\t (theoret. Streuung: 5.333333 )", -3, "0"), 0},
        {{"2", "g", "2"}, constant_run(uniform_header(2), 2, "2"), 0},
        {{"2", "n", "-9", "0"}, constant_run(normal_header(-9, 0, 0), 2, "-9"), 0},
        // Five to seven: refused before anything else is looked at, even a
        // count of 1.
        {{"2", "n", "-9", "0", "0"}, banner + bad_arguments, 255},
        {{"1", "e", "10", "2", "5"}, banner + bad_arguments, 255},
        {{"2", "n", "-9", "0", "0", "0"}, banner + bad_arguments, 255},
        {{"2", "n", "-9", "0", "0", "0", "0"}, banner + bad_arguments, 255},
        // An empty text in each position reads as 0, or as no letter.
        {{"", "g", "2", "2"}, banner + bad_1st, 255},
        {{"2", "", "2", "2"}, banner + bad_2nd, 255},
        {{"2", "n", "", "0"}, constant_run(normal_header(0, 0, 0), 2, "0"), 0},
        {{"2", "n", "5", ""}, constant_run(normal_header(5, 0, 0), 2, "5"), 0},
        {{"2", "n", "5", "0", ""}, banner + bad_arguments, 255},
        {{"", "", "", ""}, banner + bad_2nd, 255},  // the letter is looked at first
        {{"", "", "", "", ""}, banner + bad_arguments, 255},
    });
}

// The count, read as a 32-bit number, of a normal run with mean 7 and
// standard deviation 0.
TEST(VertprobBadInput, TheCountIsReadByTheNumberRule) {
    const std::vector<Reading> table =
        number_rule_rows({2}, {
                                  {"+-5", 0},
                                  {"-+5", 0},
                                  {"--5", 0},
                                  {"- 5", 0},
                                  {"+ 5", 0},
                                  {"-3", -3},
                                  {"-3\xFF", -3},
                                  // 2684354560 + 1610612739 = 2^32 + 3.
                                  {"100000000000000000001610612739", 3},
                                  {"-4294967295", 1},
                                  {"-" + std::string(longest_argument - 2, '0') + "3", -3},
                              });
    const std::string header = normal_header(7, 0, 0);
    for (const Reading& row : table) {
        const std::vector<std::string> arguments{row.text, "n", "7", "0"};
        if (row.value == 0 || row.value == 1) {
            const RunResult run = vertprob(arguments);
            EXPECT_EQ(run.out, banner + bad_1st) << shown(arguments);
            EXPECT_EQ(run.status, 255) << shown(arguments);
        } else if (row.value <= 100) {
            const RunResult run = vertprob(arguments);
            EXPECT_EQ(run.out, constant_run(header, row.value, "7")) << shown(arguments);
            EXPECT_EQ(run.status, 0) << shown(arguments);
        } else {
            // Too long to wait for: the first draws, and then the reader goes.
            const std::string prefix =
                banner + header + "\r\nAnzahl ZZ: " + std::to_string(row.value) + "\r\n" + progress(100);
            RunOptions options;
            options.output = Output::pipe;
            options.read_limit = prefix.size();
            const RunResult run = vertprob(arguments, options);
            EXPECT_EQ(run.out, prefix) << shown(arguments);
            EXPECT_EQ(run.signal, SIGPIPE) << shown(arguments);
        }
    }
}

// Each parameter keeps the low 16 bits of the number it reads, shown by a run
// whose every variate is that parameter.
std::vector<Reading> parameter_rows() {
    return number_rule_rows({5}, {
                                     {"\v\f\r\n\t +7", 7},
                                     // 10^29 is a multiple of 2^29, so its low 16 bits are
                                     // those of what is added.
                                     {"100000000000000000000000000011", 11},
                                     {"32768", -32768},
                                     {"-32768", -32768},
                                     {"65535", -1},
                                     {"65537", 1},
                                     {"12" + high_bytes(), 12},
                                     {"\xA0"
                                      "12",
                                      0},
                                     // The longest argument: leading zeros and blanks change
                                     // nothing.
                                     {std::string(longest_argument - 5, '0') + "70000", 4464},
                                     {std::string(longest_argument - 6, ' ') + "-32769", 32767},
                                     {std::string(1, '5').append(longest_argument - 1, '\x80'), 5},
                                 });
}

// The first parameter as the mean of a normal distribution of standard
// deviation 0.
TEST(VertprobBadInput, TheFirstParameterIsReadByTheNumberRule) {
    for (const Reading& row : parameter_rows()) {
        const int v = low_16_bits_of(row.value);
        const std::vector<std::string> first{"2", "n", row.text, "0"};
        const RunResult by_first = vertprob(first);
        EXPECT_EQ(by_first.out, constant_run(normal_header(v, 0, 0), 2, std::to_string(v))) << shown(first);
        EXPECT_EQ(by_first.status, 0) << shown(first);
    }
}

// The second as the upper bound of a uniform distribution whose lower bound
// is that same value.
TEST(VertprobBadInput, TheSecondParameterIsReadByTheNumberRule) {
    for (const Reading& row : parameter_rows()) {
        const int v = low_16_bits_of(row.value);
        const std::vector<std::string> second{"2", "g", std::to_string(v), row.text};
        const RunResult by_second = vertprob(second);
        EXPECT_EQ(by_second.out, constant_run(uniform_header(v), 2, std::to_string(v))) << shown(second);
        EXPECT_EQ(by_second.status, 0) << shown(second);
    }
}

// The headers of the four distributions with both parameters 0: every variate
// is then 0 (a mean of 0, a standard deviation of 0, the bounds 0 and 0, an
// Erlang mean of 0 with order 1).
std::string zero_header(unsigned char letter) {
    switch (letter) {
    case 'e':
    case 'E': return "EXPONENTIALVERTEILT(0)\t (theoret. Streuung: 0 )";
    case 'n':
    case 'N': return "NORMALVERTEILT(0,0)\t (theoret. Streuung: 0 )";
    case 'g':
    case 'G': return "GLEICHVERTEILT(0,0)\t (theoret. Streuung: 0 )";
    case 'l':
    case 'L': return "ERLANGVERTEILT(0,0)\t (theoret. Streuung: 0 )";
    default: return "";
    }
}

TEST(VertprobBadInput, OnlyEightLetterBytesStartARun) {
    // Every byte but NUL, which no argument can hold (the empty argument
    // stands for it above).
    for (int byte = 1; byte <= 255; ++byte) {
        const auto letter = static_cast<unsigned char>(byte);
        const std::vector<std::string> arguments{"2", std::string(1, static_cast<char>(letter)), "", ""};
        const std::string header = zero_header(letter);
        const RunResult run = vertprob(arguments);
        if (header.empty()) {
            EXPECT_EQ(run.out, banner + bad_2nd) << shown(arguments);
            EXPECT_EQ(run.status, 255) << shown(arguments);
        } else {
            EXPECT_EQ(run.out, constant_run(header, 2, "0")) << shown(arguments);
            EXPECT_EQ(run.status, 0) << shown(arguments);
        }
    }
}

TEST(VertprobBadInput, OnlyTheFirstByteOfTheLetterCounts) {
    const std::string bytes = high_bytes();
    expect_runs({
        {{"2", "e" + bytes, "", ""}, constant_run(zero_header('e'), 2, "0"), 0},
        {{"2", "n" + std::string(longest_argument - 1, '\xFF'), "", ""},
         constant_run(zero_header('n'), 2, "0"),
         0},
        {{"2", std::string(longest_argument, 'L'), "", ""}, constant_run(zero_header('L'), 2, "0"), 0},
        {{"2", "G\t", "", ""}, constant_run(zero_header('G'), 2, "0"), 0},
        {{"2", bytes + "e", "", ""}, banner + bad_2nd, 255},
        {{"2", "\te", "", ""}, banner + bad_2nd, 255},
        {{"2", std::string(longest_argument - 1, ' ') + "e", "", ""}, banner + bad_2nd, 255},
    });
}

// The longest argument in every position at once.
TEST(VertprobBadInput, FourLongestArguments) {
    // A letter then the x's appended, here and in parameter_rows: GCC 12 at
    // -O3 sees an overlap that is not there in "n" + std::string(...)
    // (-Wrestrict).
    const std::vector<std::string> arguments{std::string(longest_argument - 1, ' ') + "3",
                                             std::string(1, 'n').append(longest_argument - 1, 'x'),
                                             std::string(longest_argument - 5, '0') + "70000",  // 4464
                                             std::string(longest_argument - 1, '0') + "x"};
    const RunResult run = vertprob(arguments);
    EXPECT_EQ(run.out, constant_run(normal_header(4464, 0, 0), 3, "4464"));
    EXPECT_EQ(run.status, 0);
}

// The usage text, each message and short runs reach a file, a pipe and a
// terminal as the same bytes.
TEST(VertprobBadInput, EveryOutputReceivesTheSameShortTexts) {
    bad_input::expect_same_on_every_output(
        VERTPROB_PATH,
        {
            {{}, banner + usage, 255},
            {{"2", "x"}, banner + bad_2nd, 255},
            {{"0", "e"}, banner + bad_1st, 255},
            {{"2", "e", "1", "2", "3"}, banner + bad_arguments, 255},
            {{"3", "n", "7", "0"}, constant_run(normal_header(7, 0, 0), 3, "7"), 0},
            {{"-3", "l"}, constant_run("ERLANGVERTEILT(10,2)\t (theoret. Streuung: 50 )", -3, "0"), 0},
        });
}

}  // namespace

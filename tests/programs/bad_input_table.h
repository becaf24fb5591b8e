// SPDX-License-Identifier: MIT
// What the bad-command-line tables of both programs share: the odd arguments
// they pass, the rows of the number rule, and the running of a table of rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/programs/program_run.h"

namespace bad_input {

// The longest single argument Linux passes: 32 pages, less the closing NUL.
constexpr std::size_t longest_argument = 32 * 4096 - 1;

// Every byte from 0x80 to 0xFF, in order.
inline std::string high_bytes() {
    std::string bytes;
    for (int b = 0x80; b <= 0xFF; ++b) bytes += static_cast<char>(b);
    return bytes;
}

// A run, short whatever its arguments: a number read wrongly as a large count
// fails in seconds rather than drawing for hours.
inline RunResult short_run(const char* program, const std::vector<std::string>& arguments,
                           RunOptions options = {}) {
    options.time_limit = 5;
    return run_program(program, arguments, options);
}

// A command-line number and the value the number rule reads from it.
struct Reading {
    std::string text;
    std::int32_t value;
};

// The rows of the number rule both programs run, around the magnitude m > 0
// (each program picks one its runs can show): white space, signs, 30-digit
// numbers, the 32-bit bounds, bytes above 0x7F and the longest argument, each
// as text with the 32-bit value it reads as. A program that keeps 16 bits
// takes the low 16 bits of the value.
inline std::vector<Reading> number_rule_rows(std::int32_t m) {
    const std::string digits = std::to_string(m);
    const std::string blanks = " \t\n\v\f\r";
    std::vector<Reading> rows;
    // White space alone, each of the six characters and all of them, reads as
    // 0; before a number each is skipped.
    for (const char c : blanks) {
        rows.push_back({std::string(1, c), 0});
        rows.push_back({std::string(1, c) + "-" + digits, -m});
    }
    rows.push_back({blanks, 0});
    rows.push_back({blanks + digits, m});
    rows.push_back({"\r\n\t-" + digits, -m});
    rows.push_back({"\v\f\r\n\t +" + digits, m});
    // A sign alone, or a second sign or a blank after it, ends the number
    // before any digit.
    rows.push_back({"+", 0});
    rows.push_back({"-", 0});
    for (const char* stop : {"+-", "-+", "--", "- ", "+ "}) rows.push_back({stop + digits, 0});
    rows.push_back({"+" + digits, m});
    rows.push_back({"-" + digits, -m});
    // 30 digits, modulo 2^32. 10^30 = 2^30 * 5^30 and 5^30 = 25^15 is 1
    // modulo 4, so 10^30 - 1 is 2^30 - 1 modulo 2^32. 10^29 = 2^29 * 5^29
    // and 5^29 is 5 modulo 8: 10^29 is 5 * 2^29 = 2684354560, which as a
    // signed number is 2684354560 - 2^32; what is added to it in the last
    // ten digits wraps with it.
    rows.push_back({std::string(30, '9'), 1073741823});
    rows.push_back({"-" + std::string(30, '9'), -1073741823});
    rows.push_back({"1" + std::string(29, '0'), -1610612736});
    const std::string added = std::to_string(static_cast<std::uint32_t>(m) - 2684354560u);
    rows.push_back({"1" + std::string(29 - added.size(), '0') + added, m});
    rows.push_back({std::string(30 - digits.size(), '0') + digits, m});
    // Around the 32-bit bounds.
    rows.push_back({"4294967296", 0});
    rows.push_back({"2147483648", INT32_MIN});
    rows.push_back({"-2147483649", 2147483647});
    const std::string above = std::to_string(std::int64_t{m} + 4294967296);
    const std::string below = std::to_string(std::int64_t{m} - 4294967296);
    rows.push_back({above, m});
    rows.push_back({below, m});
    // Bytes above 0x7F are neither white space, sign nor digit: they end the
    // number, or stand in the way of one (0xA0 and 0x85 are blanks in some
    // code pages).
    rows.push_back({high_bytes(), 0});
    rows.push_back({digits + high_bytes(), m});
    rows.push_back({digits + "\xFF", m});
    rows.push_back({"-" + digits + "\xFF", -m});
    rows.push_back({"\xA0" + digits, 0});
    rows.push_back({"\x85" + digits, 0});
    // The longest argument: leading blanks and zeros change nothing;
    // 10^131070 is a multiple of 2^32, so 131070 nines read as -1.
    rows.push_back({std::string(longest_argument - digits.size(), ' ') + digits, m});
    rows.push_back({std::string(longest_argument - digits.size(), '0') + digits, m});
    rows.push_back({"+" + std::string(longest_argument - 1 - digits.size(), '0') + digits, m});
    rows.push_back({"-" + std::string(longest_argument - 1 - digits.size(), '0') + digits, -m});
    rows.push_back({std::string(longest_argument - 1, '9') + "x", -1});
    rows.push_back({"1" + std::string(longest_argument - 1, '0'), 0});
    rows.push_back({std::string(longest_argument, '\xFF'), 0});
    return rows;
}

// What a parameter held in 16 bits keeps of a value: its low 16 bits, as a
// signed number.
inline int low_16_bits_of(std::int32_t value) {
    const auto low = static_cast<int>(static_cast<std::uint32_t>(value) & 0xFFFFu);
    return low >= 32768 ? low - 65536 : low;
}

// The shared rows around each magnitude, then the rows of the program's own.
inline std::vector<Reading> number_rule_rows(std::initializer_list<std::int32_t> magnitudes,
                                             std::initializer_list<Reading> own) {
    std::vector<Reading> rows;
    for (const std::int32_t m : magnitudes) {
        const std::vector<Reading> shared = number_rule_rows(m);
        rows.insert(rows.end(), shared.begin(), shared.end());
    }
    rows.insert(rows.end(), own.begin(), own.end());
    return rows;
}

struct Expected {
    std::vector<std::string> arguments;
    std::string out;
    int status;
};

// Each row's exact output and status, with nothing on standard error.
inline void expect_runs(const char* program, const std::vector<Expected>& table) {
    for (const Expected& row : table) {
        const RunResult run = short_run(program, row.arguments);
        EXPECT_EQ(run.out, row.out) << shown(row.arguments);
        EXPECT_EQ(run.status, row.status) << shown(row.arguments);
        EXPECT_EQ(run.err, "") << shown(row.arguments);
    }
}

// The usage text, each message and short runs reach a file, a pipe and a
// terminal as the same bytes; the terminal gets every item on its own.
inline void expect_same_on_every_output(const char* program, const std::vector<Expected>& table) {
    for (const Expected& row : table) {
        for (const Output output : {Output::file, Output::pipe, Output::terminal}) {
            RunOptions options;
            options.output = output;
            const RunResult run = short_run(program, row.arguments, options);
            EXPECT_EQ(run.out, row.out) << shown(row.arguments) << " output " << static_cast<int>(output);
            EXPECT_EQ(run.status, row.status)
                << shown(row.arguments) << " output " << static_cast<int>(output);
            EXPECT_EQ(run.err, "") << shown(row.arguments);
        }
    }
}

}  // namespace bad_input

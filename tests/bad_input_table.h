// What the bad-command-line tables of both programs share: the odd arguments
// they pass, and the running of a table of rows.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program_run.h"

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

}  // namespace bad_input

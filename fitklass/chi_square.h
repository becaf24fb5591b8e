// FITKLASS's run, in two steps: reading the command line up to the point
// where drawing starts, and the test itself, whose statistic is a pure
// function of the class counts.
#pragma once

#include <cstdint>
#include <span>

namespace kalmir::fitklass {

// The exit statuses.
inline constexpr int fitklass_done = 0;
inline constexpr int fitklass_refused = 1;        // range message, class count
inline constexpr int fitklass_out_of_memory = 1;  // no memory for the table, the bounds or the generator

// A test the command line asks for: draws from 100 to 35000, classes from 11
// to the number of draws.
struct ChiSquareTest {
    std::int32_t count = 0;
    std::int16_t classes = 100;
};

// The command line read, and what it led to: a test to run, or the status the
// program ends with after its message (and the usage text, when there were no
// arguments).
struct PreparedTest {
    bool ready = false;
    int status = fitklass_refused;
    ChiSquareTest test;
};

PreparedTest prepare_test(int argc, char** argv);

// Writes the header, draws with the progress text, and writes the statistic;
// returns the exit status.
int run_test(const ChiSquareTest& test);

// The chi-square statistic of the class counts for the expected count e:
// the sum over the classes, in order, of (count - e)^2, each step rounded to
// single precision, then divided by e and rounded to single precision. A
// count is at most 35000, so it fits 16 bits.
float chi_square_statistic(std::span<const std::uint16_t> counts, std::int32_t expected);

}  // namespace kalmir::fitklass

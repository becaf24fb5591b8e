// FITKLASS's run, in two steps: reading the command line up to the point
// where drawing starts, and the test itself.
#pragma once

#include <cstdint>

namespace kalmir::fitklass {

inline constexpr int fitklass_done = 0;
inline constexpr int fitklass_refused = 1;  // range message, class count, out of memory

// A test the command line asks for: draws from 100 to 35000, classes from 11
// to the number of draws.
struct ChiSquareTest {
    std::int32_t count = 0;
    std::int16_t classes = 100;
};

// The command line read: a test to run, or a refusal whose message has been
// written (after the usage text, when there were no arguments).
struct PreparedTest {
    bool ready = false;
    ChiSquareTest test;
};

PreparedTest prepare_test(int argc, char** argv);

// Writes the header, draws with the progress text, and writes the statistic;
// returns the exit status.
int run_test(const ChiSquareTest& test);

}  // namespace kalmir::fitklass

// SPDX-License-Identifier: MIT
// FITKLASS end to end: the built program, its exact bytes and its exit status.
#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/programs/fitklass_texts.h"
#include "tests/programs/program_run.h"

namespace {

using namespace fitklass_texts;

// Passing no options leaves RunOptions at its defaults, so repeated calls start alike and their
// whole outputs can be compared. A program that cannot be started is already reported as a failure
// by run_program.
RunResult fitklass(const std::vector<std::string>& arguments, const RunOptions& options = {}) {
    return run_program(FITKLASS_PATH, arguments, options);
}

TEST(Fitklass, WithoutArgumentsWritesUsageThenTheRangeMessage) {
    const RunResult run = fitklass({});
    EXPECT_EQ(run.out, usage + range_message);
    EXPECT_EQ(run.status, 1);
}

TEST(Fitklass, ACountOutsideTheRangeIsRefused) {
    // 99 and 35001 lie one step outside either end of the range, and 2147483648 is one more than a
    // signed 32-bit integer holds. The last case pairs a bad count with a usable class count,
    // which must not rescue it.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"99"}, {"35001"}, {"0"}, {"-100"}, {"abc"}, {""}, {"2147483648"}, {"99", "11"}}) {
        const RunResult run = fitklass(arguments);
        EXPECT_EQ(run.out, range_message) << arguments[0];
        EXPECT_EQ(run.status, 1) << arguments[0];
    }
}

// From the clock at 1, the first draw uses shared_seed = 1.
TEST(Fitklass, ThousandDrawsInAHundredClasses) {
    const RunResult run = fitklass({"1000"});
    EXPECT_EQ(run.out, thousand_draws());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
}

TEST(Fitklass, HundredDrawsInAHundredClasses) {
    const RunResult run = fitklass({"100"});
    EXPECT_EQ(run.out, hundred_draws());
    // At 100 draws each draw moves the percentage by one (100 * (i + 1) / 100), so no value
    // repeats; at 1000 draws the text starts with nine times 0%.
    EXPECT_NE(run.out.find("     \r1%     \r2%"), std::string::npos);
    EXPECT_EQ(run.status, 0);
}

TEST(Fitklass, ThousandDrawsInElevenClasses) {
    // 1000 is no multiple of 11, yet the run must complete.
    const RunResult run = fitklass({"1000", "11"});
    EXPECT_EQ(run.out, thousand_in_eleven());
    EXPECT_EQ(run.status, 0);
}

TEST(Fitklass, ClassCountsOfTenOrLessMeanAHundred) {
    const std::string hundred = fitklass({"1000"}).out;
    // 10 is the largest class count that falls back to 100; 11 is taken as given in the test
    // above.
    for (const char* classes : {"10", "0", "-50", "x", "40000" /* low 16 bits: -25536 */}) {
        EXPECT_EQ(fitklass({"1000", classes}).out, hundred) << classes;
    }
}

TEST(Fitklass, ArgumentsAfterTheSecondChangeNothing) {
    EXPECT_EQ(fitklass({"1000", "11", "junk", "7"}).out, fitklass({"1000", "11"}).out);
}

TEST(Fitklass, IntervalBoundsForFourHundredClasses) {
    const RunResult run = fitklass({"1000", "400"});
    // Only the heading is matched here, so this test does not check the statistic.
    EXPECT_NE(run.out.find("Klassen: 400  Anzahl ZZ: 1000\r\nIrrtumswkt: 10%\r\nIntervall:[360,440].\r\n"),
              std::string::npos);
    EXPECT_EQ(run.status, 0);
}

TEST(Fitklass, MoreClassesThanDrawsIsRefused) {
    // Each count is valid by itself. The first two pairs exceed it by a single class, and the
    // message must name the count as the upper limit.
    for (const auto& [count, classes] : std::vector<std::pair<std::string, std::string>>{
             {"100", "101"}, {"1000", "1001"}, {"32766", "32767"}, {"100", "32767"}}) {
        const RunResult run = fitklass({count, classes});
        EXPECT_EQ(run.out, "Klassenanzahl in [11," + count + "]") << classes;
        EXPECT_EQ(run.status, 1);
    }
}

TEST(Fitklass, EveryDrawIsCounted) {
    // With 100 classes the last bound lies below 1, and the 1311th draw from
    // shared_seed = 1 (u = 1 - 2^-24) lies above it: it is counted in the last
    // class. The other class counts probe the largest tables, which are held
    // in full.
    for (const auto& [count, classes] :
         std::vector<std::pair<int, int>>{{1311, 100}, {1400, 12}, {35000, 16384}, {35000, 32767}}) {
        const RunResult run = fitklass({std::to_string(count), std::to_string(classes)});
        // result_line keeps everything from the last "Resultat: " on, so extra output after the
        // number fails too.
        EXPECT_EQ(result_line(run.out), "Resultat: " + expected_statistic(count, classes) + "\r\n")
            << count << " " << classes;
        EXPECT_EQ(run.status, 0);
    }
}

TEST(Fitklass, TheLargestCountRunsEveryDraw) {
    const RunResult run = fitklass({"35000"});
    // The expected text holds one progress entry per draw, 35000 in all, so a missing or extra one
    // shows.
    EXPECT_EQ(run.out, completed_run(100, 35000, "80", "120", expected_statistic(35000, 100)));
    EXPECT_EQ(run.status, 0);
}

}  // namespace

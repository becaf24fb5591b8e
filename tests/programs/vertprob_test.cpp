// SPDX-License-Identifier: MIT
// VERTPROB end to end: the built program, its exact bytes and its exit status.
#include <csignal>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/programs/bad_input_table.h"
#include "tests/programs/program_run.h"
#include "tests/programs/vertprob_texts.h"

namespace {

using namespace vertprob_texts;

RunResult vertprob(const std::vector<std::string>& arguments, const RunOptions& options = {}) {
    return run_program(VERTPROB_PATH, arguments, options);
}

TEST(Vertprob, WithoutArgumentsWritesTheUsageText) {
    const RunResult run = vertprob({});
    EXPECT_EQ(run.out, banner + usage);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.err, "");
}

TEST(Vertprob, ArgumentErrorsWriteTheirMessageAndEndWith255) {
    const std::vector<bad_input::Expected> table = {
        // Five or more arguments, whatever they hold.
        {{"1000", "e", "10", "2", "5"}, banner + bad_arguments, 255},
        {{"1000", "x", "10", "2", ""}, banner + bad_arguments, 255},
        {{"", "", "", "", "", "", ""}, banner + bad_arguments, 255},
        // No letter, or one that names no distribution; only the first
        // character counts.
        {{"1000"}, banner + bad_2nd, 255},
        {{"1000", ""}, banner + bad_2nd, 255},
        {{"1000", "x"}, banner + bad_2nd, 255},
        {{"1000", " e"}, banner + bad_2nd, 255},
        {{"1000", "1"}, banner + bad_2nd, 255},
        {{"1000", "\x84"}, banner + bad_2nd, 255},
        {{"0", "x"}, banner + bad_2nd, 255},  // the letter is looked at before the count
        {{"", ""}, banner + bad_2nd, 255},
        // Counts 0 and 1 leave the mean or the empirical variance without a
        // value.
        {{"0", "e"}, banner + bad_1st, 255},
        {{"1", "n", "5", "5"}, banner + bad_1st, 255},
        {{"abc", "g"}, banner + bad_1st, 255},
        {{"", "l"}, banner + bad_1st, 255},
        {{"4294967296", "e"}, banner + bad_1st, 255},  // 2^32 wraps to 0
        {{"4294967297", "e"}, banner + bad_1st, 255},
    };
    bad_input::expect_runs(VERTPROB_PATH, table);
}

struct Header {
    std::vector<std::string> arguments;
    std::string line;
};

TEST(Vertprob, EachDistributionWritesItsHeaderAndTheoreticalVariance) {
    const Header table[] = {
        // The defaults: parameters 10 and 2.
        {{"5", "e"}, "EXPONENTIALVERTEILT(10)\t (theoret. Streuung: 100 )"},
        {{"5", "n"}, "NORMALVERTEILT(10,2)\t (theoret. Streuung: 4 )"},
        {{"5", "l"}, "ERLANGVERTEILT(10,2)\t (theoret. Streuung: 50 )"},
        {{"5", "g"}, "GLEICHVERTEILT(10,2)\t (theoret. Streuung: 5.333333 )"},
        // Both cases, and longer words by their first letter.
        {{"5", "E"}, "EXPONENTIALVERTEILT(10)\t (theoret. Streuung: 100 )"},
        {{"5", "exp"}, "EXPONENTIALVERTEILT(10)\t (theoret. Streuung: 100 )"},
        {{"5", "Erlang"}, "EXPONENTIALVERTEILT(10)\t (theoret. Streuung: 100 )"},
        {{"5", "N"}, "NORMALVERTEILT(10,2)\t (theoret. Streuung: 4 )"},
        {{"5", "L"}, "ERLANGVERTEILT(10,2)\t (theoret. Streuung: 50 )"},
        {{"5", "Gleich"}, "GLEICHVERTEILT(10,2)\t (theoret. Streuung: 5.333333 )"},
        // The exponential ignores the second parameter; the normal's variance
        // is its square.
        {{"5", "e", "7", "99"}, "EXPONENTIALVERTEILT(7)\t (theoret. Streuung: 49 )"},
        {{"5", "e", "-32768"}, "EXPONENTIALVERTEILT(-32768)\t (theoret. Streuung: 1073741824 )"},
        {{"5", "n", "-3", "-7"}, "NORMALVERTEILT(-3,-7)\t (theoret. Streuung: 49 )"},
        {{"5", "n", "0", "32767"}, "NORMALVERTEILT(0,32767)\t (theoret. Streuung: 1073676289 )"},
        // Parameters keep their low 16 bits.
        {{"5", "n", "70000", "-32769"}, "NORMALVERTEILT(4464,32767)\t (theoret. Streuung: 1073676289 )"},
        {{"5", "e", "65636"}, "EXPONENTIALVERTEILT(100)\t (theoret. Streuung: 10000 )"},
        {{"5", "e", "40000"}, "EXPONENTIALVERTEILT(-25536)\t (theoret. Streuung: 652087296 )"},
        // Erlang: the order the generator uses, while the header shows p2 as read.
        {{"5", "l", "10", "0"}, "ERLANGVERTEILT(10,0)\t (theoret. Streuung: 100 )"},
        {{"5", "l", "10", "-3"}, "ERLANGVERTEILT(10,-3)\t (theoret. Streuung: 100 )"},
        {{"5", "l", "10", "3"}, "ERLANGVERTEILT(10,3)\t (theoret. Streuung: 33.333332 )"},
        {{"5", "l", "1000", "10"}, "ERLANGVERTEILT(1000,10)\t (theoret. Streuung: 100000 )"},
        // q = p1 / k and q * q * k stay in extended precision and are rounded
        // once: in single precision these would read 16.333332, in double
        // precision 16756261 and 1.693323e+07.
        {{"5", "l", "7", "3"}, "ERLANGVERTEILT(7,3)\t (theoret. Streuung: 16.333334 )"},
        {{"5", "l", "-17367", "18"}, "ERLANGVERTEILT(-17367,18)\t (theoret. Streuung: 16756260 )"},
        {{"5", "l", "12345", "9"}, "ERLANGVERTEILT(12345,9)\t (theoret. Streuung: 1.693322e+07 )"},
        {{"5", "l", "-32768", "1"}, "ERLANGVERTEILT(-32768,1)\t (theoret. Streuung: 1.073742e+09 )"},
        {{"5", "l", "1", "32767"}, "ERLANGVERTEILT(1,32767)\t (theoret. Streuung: 3.051851e-05 )"},
        // Uniform: (p2 - p1)^2 / 12 in either order of the bounds.
        {{"5", "g", "-20", "10"}, "GLEICHVERTEILT(-20,10)\t (theoret. Streuung: 75 )"},
        {{"5", "g", "10", "-20"}, "GLEICHVERTEILT(10,-20)\t (theoret. Streuung: 75 )"},
        {{"5", "g", "-32768", "32767"}, "GLEICHVERTEILT(-32768,32767)\t (theoret. Streuung: 3.57903e+08 )"},
        {{"5", "g", "0", "1"}, "GLEICHVERTEILT(0,1)\t (theoret. Streuung: 0.083333 )"},
        {{"5", "g", "3", "3"}, "GLEICHVERTEILT(3,3)\t (theoret. Streuung: 0 )"},
    };
    for (const Header& h : table) {
        const RunResult run = vertprob(h.arguments);
        EXPECT_EQ(header_line(run.out), h.line) << h.arguments[1];
        EXPECT_EQ(run.status, 0) << h.line;
    }
}

TEST(Vertprob, EqualUniformBoundsDrawTheBound) {
    const RunResult run = vertprob({"3", "g", "3", "3"});
    EXPECT_EQ(run.out, banner + "GLEICHVERTEILT(3,3)\t (theoret. Streuung: 0 )\r\n" + "Anzahl ZZ: 3\r\n" +
                           progress(3) + "\r\nMittelwert:3\r\nEmpirische Streuung: 0\r\n");
}

// From the clock at 1 the first draws use shared_seed = 1; the exponential
// variates of mean 10 begin 117.58011852, 20.28461107, 2.80236100.
TEST(Vertprob, ShortExponentialRunsFromTheFirstDraws) {
    using kalmir::add_to_single;
    using kalmir::extended;
    using kalmir::to_single;
    using kalmir::widen;
    const float x1 = static_cast<float>(117.58011852L);
    const float x2 = static_cast<float>(20.28461107L);
    const float x3 = static_cast<float>(2.80236100L);
    auto square = [](float x) {
        const extended deviation = widen(x) - widen(10);
        return deviation * deviation;
    };

    const float sum2 = add_to_single(x1, widen(x2));
    const float squares2 = add_to_single(to_single(square(x1)), square(x2));
    const float sum3 = add_to_single(sum2, widen(x3));
    const float squares3 = add_to_single(squares2, square(x3));

    const std::string head = banner + "EXPONENTIALVERTEILT(10)\t (theoret. Streuung: 100 )\r\n";
    const RunResult two = vertprob({"2", "e"});
    EXPECT_EQ(two.out, head + "Anzahl ZZ: 2\r\n" + progress(2) +
                           "\r\nMittelwert:" + real(to_single(widen(sum2) / widen(2))) +
                           "\r\nEmpirische Streuung: " + real(squares2) + "\r\n");
    EXPECT_NE(two.out.find("Mittelwert:68.932365\r\n"), std::string::npos);  // as Erlang of order 2
    EXPECT_EQ(two.status, 0);

    const RunResult three = vertprob({"3", "e"});
    EXPECT_EQ(three.out, head + "Anzahl ZZ: 3\r\n" + progress(3) +
                             "\r\nMittelwert:" + real(to_single(widen(sum3) / widen(3))) +
                             "\r\nEmpirische Streuung: " + real(to_single(widen(squares3) / widen(2))) +
                             "\r\n");
}

TEST(Vertprob, ANegativeCountDrawsNothing) {
    // The mean and the empirical variance are 0 divided by a negative number;
    // the most negative count divides by count - 1 wrapped to 2^31 - 1.
    for (const auto& [argument, count] :
         std::vector<std::pair<std::string, std::string>>{{"-5", "-5"},
                                                          {"-1", "-1"},
                                                          {"-2147483648", "-2147483648"},
                                                          {"2147483648", "-2147483648"},
                                                          {"4294967295", "-1"}}) {
        const RunResult run = vertprob({argument, "n"});
        EXPECT_EQ(run.out, banner + "NORMALVERTEILT(10,2)\t (theoret. Streuung: 4 )\r\n" + "Anzahl ZZ: " +
                               count + "\r\n" + "\r\nMittelwert:0\r\nEmpirische Streuung: 0\r\n")
            << argument;
        EXPECT_EQ(run.status, 0) << argument;
    }
}

TEST(Vertprob, TheCountIsReadByTheNumberRule) {
    const std::string run2500 = vertprob({"2500", "l"}).out;
    EXPECT_NE(run2500.find("Anzahl ZZ: 2500\r\n" + progress(2500) + "\r\nMittelwert:"), std::string::npos);
    for (const char* count : {"2500x", " \t\n\v\f\r2500", "+2500", "2500 7"}) {
        EXPECT_EQ(vertprob({count, "l"}).out, run2500) << count;
    }
}

TEST(Vertprob, AHundredThousandDrawsCountToTheEnd) {
    const RunResult run = vertprob({"100000", "n"});
    const std::size_t start = run.out.find("Anzahl ZZ: 100000\r\n");
    const std::size_t end = run.out.find("\r\nMittelwert:");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const std::size_t counted = start + std::string("Anzahl ZZ: 100000\r\n").size();
    EXPECT_EQ(run.out.substr(counted, end - counted), progress(100000));
    EXPECT_EQ(run.status, 0);
}

// Without a second thread the draws and their texts take turns, a block at a
// time: a reader that stops after the first texts ends even a run of 2 * 10^9
// draws at once, by SIGPIPE, rather than after all its draws.
TEST(Vertprob, WithoutASecondThreadTheTextsKeepPaceWithTheDraws) {
    RunOptions options;
    options.output = Output::pipe;
    options.read_limit = 1000;
    options.preload = {NO_THREADS_PATH};
    options.time_limit = 30;
    const RunResult run = vertprob({"2000000000", "n"}, options);
    EXPECT_EQ(run.signal, SIGPIPE);
}

}  // namespace

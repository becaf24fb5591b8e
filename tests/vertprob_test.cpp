// VERTPROB end to end: the built program, its exact bytes and its exit status.
#include <csignal>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program_run.h"
#include "vertprob_texts.h"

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

struct Refusal {
    std::vector<std::string> arguments;
    std::string message;
};

TEST(Vertprob, ArgumentErrorsWriteTheirMessageAndEndWith255) {
    const Refusal table[] = {
        // Five or more arguments, whatever they hold.
        {{"1000", "e", "10", "2", "5"}, bad_arguments},
        {{"1000", "x", "10", "2", ""}, bad_arguments},
        {{"", "", "", "", "", "", ""}, bad_arguments},
        // No letter, or one that names no distribution; only the first
        // character counts.
        {{"1000"}, bad_2nd},
        {{"1000", ""}, bad_2nd},
        {{"1000", "x"}, bad_2nd},
        {{"1000", " e"}, bad_2nd},
        {{"1000", "1"}, bad_2nd},
        {{"1000", "\x84"}, bad_2nd},
        {{"0", "x"}, bad_2nd},  // the letter is looked at before the count
        {{"", ""}, bad_2nd},
        // Counts 0 and 1 leave the mean or the empirical variance without a
        // value.
        {{"0", "e"}, bad_1st},
        {{"1", "n", "5", "5"}, bad_1st},
        {{"abc", "g"}, bad_1st},
        {{"", "l"}, bad_1st},
        {{"4294967296", "e"}, bad_1st},  // 2^32 wraps to 0
        {{"4294967297", "e"}, bad_1st},
    };
    for (const Refusal& r : table) {
        const RunResult run = vertprob(r.arguments);
        std::string shown;
        for (const std::string& a : r.arguments) shown += " '" + a + "'";
        EXPECT_EQ(run.out, banner + r.message) << shown;
        EXPECT_EQ(run.status, 255) << shown;
    }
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
    const auto x1 = static_cast<float>(117.58011852L);
    const auto x2 = static_cast<float>(20.28461107L);
    const auto x3 = static_cast<float>(2.80236100L);
    auto square = [](float x) {
        const kalmir::extended deviation = kalmir::widen(x) - kalmir::widen(10.0f);
        return deviation * deviation;
    };

    const float sum2 = kalmir::add_to_single(x1, kalmir::widen(x2));
    const float squares2 = kalmir::add_to_single(kalmir::to_single(square(x1)), square(x2));
    const float sum3 = kalmir::add_to_single(sum2, kalmir::widen(x3));
    const float squares3 = kalmir::add_to_single(squares2, square(x3));

    const std::string head = banner + "EXPONENTIALVERTEILT(10)\t (theoret. Streuung: 100 )\r\n";
    const RunResult two = vertprob({"2", "e"});
    EXPECT_EQ(two.out, head + "Anzahl ZZ: 2\r\n" + progress(2) + "\r\nMittelwert:" +
                           real(kalmir::to_single(kalmir::widen(sum2) / kalmir::widen(2.0f))) +
                           "\r\nEmpirische Streuung: " + real(squares2) + "\r\n");
    EXPECT_NE(two.out.find("Mittelwert:68.932365\r\n"), std::string::npos);  // as Erlang of order 2
    EXPECT_EQ(two.status, 0);

    const RunResult three = vertprob({"3", "e"});
    EXPECT_EQ(three.out, head + "Anzahl ZZ: 3\r\n" + progress(3) + "\r\nMittelwert:" +
                             real(kalmir::to_single(kalmir::widen(sum3) / kalmir::widen(3.0f))) +
                             "\r\nEmpirische Streuung: " +
                             real(kalmir::to_single(kalmir::widen(squares3) / kalmir::widen(2.0f))) + "\r\n");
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

// Whole runs from the clock at 1, against output worked out by the reference
// program in tests/reference from the arithmetic rules alone.
std::string golden(const std::string& name) {
    std::ifstream file(std::string(GOLDEN_DIR) + "/" + name + ".out", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(Vertprob, WholeRunsMatchTheReferenceByteForByte) {
    struct Run {
        long long clock;
        std::vector<std::string> arguments;
    };
    const Run runs[] = {
        {1, {"1000", "e"}},
        {1, {"1000", "n"}},
        {1, {"1000", "g"}},
        {1, {"1000", "l"}},
        {1, {"1000", "E", "7"}},
        {1, {"1000", "g", "-20", "10"}},
        {1, {"1000", "g", "-32768", "32767"}},
        {1, {"1000", "e", "-32768"}},
        {1, {"1000", "l", "10", "0"}},
        {1, {"1000", "l", "1000", "10"}},
        {1, {"1000", "n", "-3", "-7"}},
        {1, {"10000", "N", "32767", "100"}},
        {1, {"10000", "G", "0", "1"}},
        {1, {"2", "e"}},
        {1, {"3", "n"}},
        {1, {"-5", "e"}},
        {1, {"-2147483648", "l"}},
        // The second square-sum step comes out right here only in extended
        // precision.
        {1084121719, {"2", "e"}},
    };
    for (const Run& r : runs) {
        std::string name = r.clock == 1 ? "" : "at" + std::to_string(r.clock) + "_";
        for (std::size_t i = 0; i < r.arguments.size(); ++i) name += (i == 0 ? "" : "_") + r.arguments[i];
        const std::string expected = golden(name);
        ASSERT_FALSE(expected.empty()) << "no reference output " << name;
        RunOptions options;
        options.clock = r.clock;
        const RunResult run = vertprob(r.arguments, options);
        EXPECT_EQ(run.out, expected) << name;
        EXPECT_EQ(run.status, 0) << name;
    }
}

TEST(Vertprob, EveryOutputReceivesTheSameBytes) {
    const std::string expected = golden("1000_n");
    for (const Output output : {Output::terminal, Output::pipe}) {
        RunOptions options;
        options.output = output;
        const RunResult run = vertprob({"1000", "n"}, options);
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.status, 0);
    }
    RunOptions null_device;
    null_device.output = Output::null_device;
    EXPECT_EQ(vertprob({"1000", "n"}, null_device).status, 0);
}

TEST(Vertprob, AClockThatWouldZeroTheStateStartsOneSecondLater) {
    for (const long long clock :
         {0LL, 2147483647LL, 4294967294LL, 4294967296LL /* 2^32: the state's 32 bits hold 0 */}) {
        for (const char* letter : {"e", "n", "g", "l", "E", "N", "G", "L"}) {
            RunOptions at_clock;
            at_clock.clock = clock;
            RunOptions a_second_later;
            a_second_later.clock = clock + 1;
            const RunResult run = vertprob({"100", letter}, at_clock);
            EXPECT_EQ(run.status, 0) << clock << " " << letter;
            EXPECT_EQ(run.out, vertprob({"100", letter}, a_second_later).out) << clock << " " << letter;
        }
    }
}

TEST(Vertprob, LostOutputEndsWithStatus2) {
    struct Case {
        Output output;
        std::vector<std::string> arguments;
        const char* reason;
        bool ignore_sigpipe = false;
    };
    for (const Case& c : {Case{Output::full_device, {"1000", "e"}, "No space left on device"},
                          Case{Output::full_device, {}, "No space left on device"},
                          Case{Output::full_device, {"1000", "x"}, "No space left on device"},
                          Case{Output::full_device, {"0", "e"}, "No space left on device"},
                          Case{Output::full_device, {"2", "e", "1", "2", "3"}, "No space left on device"},
                          Case{Output::full_device, {"-3", "n"}, "No space left on device"},
                          Case{Output::closed, {"1000", "g"}, "Bad file descriptor"},
                          Case{Output::closed, {}, "Bad file descriptor"},
                          Case{Output::closed, {"1000", "x"}, "Bad file descriptor"},
                          Case{Output::closed, {"0", "e"}, "Bad file descriptor"},
                          Case{Output::closed, {"2", "e", "1", "2", "3"}, "Bad file descriptor"},
                          // With SIGPIPE ignored, as some shells and services
                          // start a program, a pipe nobody reads is a write
                          // error like any other.
                          Case{Output::broken_pipe, {}, "Broken pipe", true},
                          Case{Output::broken_pipe, {"1000", "x"}, "Broken pipe", true},
                          Case{Output::broken_pipe, {"2", "e", "1", "2", "3"}, "Broken pipe", true},
                          Case{Output::broken_pipe, {"1000", "l"}, "Broken pipe", true}}) {
        RunOptions options;
        options.output = c.output;
        options.ignore_sigpipe = c.ignore_sigpipe;
        const RunResult run = vertprob(c.arguments, options);
        EXPECT_EQ(run.status, 2) << c.reason << shown(c.arguments);
        EXPECT_EQ(run.err, std::string("VERTPROB: write error: ") + c.reason + "\n") << shown(c.arguments);
    }
}

TEST(Vertprob, AReaderThatStopsEarlyEndsTheRunBySigpipe) {
    RunOptions options;
    options.output = Output::pipe;
    options.read_limit = 10;
    const RunResult run = vertprob({"1000000", "e"}, options);
    EXPECT_EQ(run.out.size(), 10u);
    EXPECT_EQ(run.signal, SIGPIPE);
}

TEST(Vertprob, AReaderThatStopsEarlyWithSigpipeIgnoredEndsWithStatus2) {
    RunOptions options;
    options.output = Output::pipe;
    options.read_limit = 10;
    options.ignore_sigpipe = true;
    const RunResult run = vertprob({"1000000", "e"}, options);
    EXPECT_EQ(run.out.size(), 10u);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "VERTPROB: write error: Broken pipe\n");
}

TEST(Vertprob, APipeNobodyReadsEndsEvenTheShortTextsBySigpipe) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {}, {"1000", "x"}, {"0", "e"}, {"2", "e", "1", "2", "3"}, {"3", "n"}}) {
        RunOptions options;
        options.output = Output::broken_pipe;
        const RunResult run = vertprob(arguments, options);
        EXPECT_EQ(run.signal, SIGPIPE) << shown(arguments);
        EXPECT_EQ(run.err, "") << shown(arguments);
    }
}

TEST(Vertprob, OutOfMemoryIsReportedNotFollowed) {
    for (const char* letter : {"e", "n", "g", "l"}) {
        RunOptions options;
        options.preload = {FAILING_NEW_PATH};
        options.environment = {"FAILING_NEW=object"};
        const RunResult run = vertprob({"1000", letter}, options);
        EXPECT_EQ(run.out, banner) << letter;  // no header: there is no generator
        EXPECT_EQ(run.err, "VERTPROB: out of memory\n") << letter;
        EXPECT_EQ(run.status, 255) << letter;
    }
}

TEST(Vertprob, OutOfMemoryWithTheOutputLostReportsBoth) {
    RunOptions options;
    options.output = Output::full_device;
    options.preload = {FAILING_NEW_PATH};
    options.environment = {"FAILING_NEW=object"};
    const RunResult run = vertprob({"1000", "n"}, options);
    EXPECT_EQ(run.err, "VERTPROB: out of memory\nVERTPROB: write error: No space left on device\n");
    EXPECT_EQ(run.status, 2);
}

}  // namespace

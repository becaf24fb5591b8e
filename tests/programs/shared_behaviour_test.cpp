// SPDX-License-Identifier: MIT
// What both programs do alike, end to end: lost output (a full device, a
// closed standard output, a pipe nobody reads, with SIGPIPE ignored or not, a
// reader that stops early, a socket whose peer is closed, a file past its
// size limit with SIGXFSZ ignored), a non-blocking pipe that waits for its
// late reader, the clock seconds that would zero the state, a
// terminal against a file, a long run with and without its second thread,
// and running out of memory. One suite, run once for
// each program's descriptor below.
#include <csignal>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/programs/fitklass_texts.h"
#include "tests/programs/program_run.h"
#include "tests/programs/vertprob_texts.h"

namespace {

using Arguments = std::vector<std::string>;

// A command line and the output it is lost on.
struct LostOutputRow {
    Output output;
    Arguments arguments;
};

// What the shared tests need to know of a program.
struct Program {
    const char* name;  // as its reports begin
    const char* path;
    // Command lines whose output is lost; on a broken pipe SIGPIPE is
    // ignored, so that the loss is a write error like any other.
    std::vector<LostOutputRow> lost_output;
    // Short texts (usage, messages, short runs) that a pipe nobody reads ends
    // by SIGPIPE all the same.
    std::vector<Arguments> short_texts;
    // A run long enough that a reader stopping after 10 bytes ends it early.
    Arguments long_run;
    // Runs from a clock second that would zero the state.
    std::vector<Arguments> clock_runs;
    // A completed run and its bytes, the same on every output.
    Arguments completed;
    std::string (*completed_out)();
    // A run long enough to draw in a second thread.
    Arguments drawn_beside;
    // Out of memory: the runs, with each allocation made to fail, the output
    // written before it, and the status.
    std::vector<Arguments> out_of_memory_runs;
    std::vector<std::string> failing_allocations;  // FAILING_MALLOC values
    std::string out_before_out_of_memory;
    int out_of_memory_status;
};

// The failing-malloc preload stands in front of the C library's malloc; a
// sanitizer's runtime, which must serve every allocation itself, crashes at
// start-up when another library's malloc comes first.
constexpr const char* sanitizer_owns_malloc =
    "the sanitizer's allocator serves malloc, and no preload can fail it";

// How GoogleTest shows a program: by its name.
void PrintTo(const Program& program, std::ostream* out) {
    *out << program.name;
}

std::string golden_1000_n() {
    std::ifstream file(std::string(GOLDEN_DIR) + "/1000_n.out", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const Program vertprob{
    .name = "VERTPROB",
    .path = VERTPROB_PATH,
    .lost_output =
        {
            {Output::full_device, {"1000", "e"}},
            {Output::full_device, {"100000", "n"}},  // drawn in a second thread
            {Output::full_device, {}},
            {Output::full_device, {"1000", "x"}},
            {Output::full_device, {"0", "e"}},
            {Output::full_device, {"2", "e", "1", "2", "3"}},
            {Output::full_device, {"-3", "n"}},
            {Output::closed, {"1000", "g"}},
            {Output::closed, {}},
            {Output::closed, {"1000", "x"}},
            {Output::closed, {"0", "e"}},
            {Output::closed, {"2", "e", "1", "2", "3"}},
            {Output::broken_pipe, {}},
            {Output::broken_pipe, {"1000", "x"}},
            {Output::broken_pipe, {"2", "e", "1", "2", "3"}},
            {Output::broken_pipe, {"1000", "l"}},
            {Output::broken_pipe, {"100000", "l"}},
            {Output::closed_socket, {}},
            {Output::closed_socket, {"1000", "e"}},
            {Output::closed_socket, {"100000", "n"}},
            {Output::size_limited_file, {}},
            {Output::size_limited_file, {"1000", "x"}},
            {Output::size_limited_file, {"1000", "e"}},
            {Output::size_limited_file, {"100000", "n"}},
        },
    .short_texts = {{}, {"1000", "x"}, {"0", "e"}, {"2", "e", "1", "2", "3"}, {"3", "n"}},
    .long_run = {"1000000", "e"},
    .clock_runs = {{"100", "e"},
                   {"100", "n"},
                   {"100", "g"},
                   {"100", "l"},
                   {"100", "E"},
                   {"100", "N"},
                   {"100", "G"},
                   {"100", "L"}},
    .completed = {"1000", "n"},
    .completed_out = golden_1000_n,
    .drawn_beside = {"100000", "n", "3", "5"},
    .out_of_memory_runs = {{"1000", "e"}, {"1000", "n"}, {"1000", "g"}, {"1000", "l"}, {"100000", "e"}},
    .failing_allocations = {"FAILING_MALLOC=1"},         // the generator
    .out_before_out_of_memory = vertprob_texts::banner,  // no header: there is no generator
    .out_of_memory_status = 255,
};

const Program fitklass{
    .name = "FITKLASS",
    .path = FITKLASS_PATH,
    .lost_output =
        {
            {Output::full_device, {"1000"}},
            {Output::full_device, {"35000", "700"}},
            {Output::full_device, {"99"}},
            {Output::full_device, {}},
            {Output::full_device, {"100", "101"}},
            {Output::closed, {"1000"}},
            {Output::closed, {"35000"}},
            {Output::closed, {"99"}},
            {Output::closed, {}},
            {Output::closed, {"100", "101"}},
            {Output::broken_pipe, {}},
            {Output::broken_pipe, {"99"}},
            {Output::broken_pipe, {"100", "101"}},
            {Output::broken_pipe, {"100"}},
            {Output::closed_socket, {}},
            {Output::closed_socket, {"1000"}},
            {Output::size_limited_file, {}},
            {Output::size_limited_file, {"1000"}},
            {Output::size_limited_file, {"35000", "700"}},
        },
    .short_texts = {{}, {"99"}, {"100", "101"}, {"100"}},
    .long_run = {"35000"},
    .clock_runs = {{"1000"}},
    .completed = {"1000"},
    .completed_out = fitklass_texts::thousand_draws,
    .drawn_beside = {"35000", "700"},  // one thread, with or without a second to be had
    .out_of_memory_runs = {{"1000"}, {"35000", "32767"}},
    // The counts and the generator, in turn (the classes need no allocation).
    .failing_allocations = {"FAILING_MALLOC=1", "FAILING_MALLOC=2"},
    .out_before_out_of_memory = "",  // every allocation comes before the first byte of output
    .out_of_memory_status = 1,
};

std::string reason_of(Output output) {
    switch (output) {
    case Output::full_device: return "No space left on device";
    case Output::closed: return "Bad file descriptor";
    case Output::broken_pipe:
    case Output::closed_socket: return "Broken pipe";
    case Output::size_limited_file: return "File too large";
    default: return "";
    }
}

class SharedBehaviour : public testing::TestWithParam<Program> {
protected:
    RunResult run(const Arguments& arguments, const RunOptions& options = {}) const {
        return run_program(GetParam().path, arguments, options);
    }
    std::string report(const std::string& what) const { return GetParam().name + (": " + what + "\n"); }
};

TEST_P(SharedBehaviour, LostOutputEndsWithStatus2) {
    for (const LostOutputRow& row : GetParam().lost_output) {
        RunOptions options;
        options.output = row.output;
        options.ignore_sigpipe = row.output == Output::broken_pipe || row.output == Output::closed_socket;
        const RunResult result = run(row.arguments, options);
        EXPECT_EQ(result.status, 2) << reason_of(row.output) << shown(row.arguments);
        EXPECT_EQ(result.err, report("write error: " + reason_of(row.output))) << shown(row.arguments);
    }
}

TEST_P(SharedBehaviour, AReaderThatStopsEarlyEndsTheRunBySigpipe) {
    RunOptions options;
    options.output = Output::pipe;
    options.read_limit = 10;
    const RunResult result = run(GetParam().long_run, options);
    EXPECT_EQ(result.out.size(), 10u);
    EXPECT_EQ(result.signal, SIGPIPE);
}

TEST_P(SharedBehaviour, AReaderThatStopsEarlyWithSigpipeIgnoredEndsWithStatus2) {
    RunOptions options;
    options.output = Output::pipe;
    options.read_limit = 10;
    options.ignore_sigpipe = true;
    const RunResult result = run(GetParam().long_run, options);
    EXPECT_EQ(result.out.size(), 10u);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, report("write error: Broken pipe"));
}

TEST_P(SharedBehaviour, APipeNobodyReadsEndsEvenTheShortTextsBySigpipe) {
    for (const Arguments& arguments : GetParam().short_texts) {
        RunOptions options;
        options.output = Output::broken_pipe;
        const RunResult result = run(arguments, options);
        EXPECT_EQ(result.signal, SIGPIPE) << shown(arguments);
        EXPECT_EQ(result.err, "") << shown(arguments);
    }
}

TEST_P(SharedBehaviour, AClockThatWouldZeroTheStateStartsOneSecondLater) {
    for (const long long clock :
         {0LL, 2147483647LL, 4294967294LL, 4294967296LL /* 2^32: the state's 32 bits hold 0 */}) {
        for (const Arguments& arguments : GetParam().clock_runs) {
            RunOptions at_clock;
            at_clock.clock = clock;
            RunOptions a_second_later;
            a_second_later.clock = clock + 1;
            const RunResult result = run(arguments, at_clock);
            EXPECT_EQ(result.status, 0) << clock << shown(arguments);
            EXPECT_EQ(result.out, run(arguments, a_second_later).out) << clock << shown(arguments);
        }
    }
}

TEST_P(SharedBehaviour, EveryOutputReceivesTheSameBytes) {
    const std::string expected = GetParam().completed_out();
    // A non-blocking pipe that is full for a while (its reader late) is
    // waited for: the run loses nothing.
    for (const Output output :
         {Output::file, Output::terminal, Output::pipe, Output::nonblocking_pipe_late_reader}) {
        RunOptions options;
        options.output = output;
        const RunResult result = run(GetParam().completed, options);
        EXPECT_EQ(result.out, expected) << static_cast<int>(output);
        EXPECT_EQ(result.status, 0) << static_cast<int>(output);
        EXPECT_EQ(result.err, "") << static_cast<int>(output);
    }
    RunOptions null_device;
    null_device.output = Output::null_device;
    EXPECT_EQ(run(GetParam().completed, null_device).status, 0);
}

// A long run draws in a second thread while it writes its progress text;
// when no thread can be started it draws in its own, with the same bytes.
TEST_P(SharedBehaviour, ARunThatCannotStartAThreadWritesTheSameBytes) {
    for (const Output output : {Output::file, Output::terminal}) {
        RunOptions options;
        options.output = output;
        options.clock = 1766400000;
        const RunResult threaded = run(GetParam().drawn_beside, options);
        options.preload = {NO_THREADS_PATH};
        const RunResult alone = run(GetParam().drawn_beside, options);
        EXPECT_EQ(threaded.status, 0) << static_cast<int>(output);
        EXPECT_EQ(alone.status, 0) << static_cast<int>(output);
        EXPECT_EQ(alone.err, "") << static_cast<int>(output);
        EXPECT_EQ(alone.out, threaded.out) << static_cast<int>(output);
    }
}

TEST_P(SharedBehaviour, OutOfMemoryIsReportedNotFollowed) {
    if (std::string(SANITIZER_RUNTIME_PATH) != "") GTEST_SKIP() << sanitizer_owns_malloc;
    for (const Arguments& arguments : GetParam().out_of_memory_runs) {
        for (const std::string& failing : GetParam().failing_allocations) {
            RunOptions options;
            options.preload = {FAILING_MALLOC_PATH};
            options.environment = {failing};
            const RunResult result = run(arguments, options);
            EXPECT_EQ(result.out, GetParam().out_before_out_of_memory) << failing << shown(arguments);
            EXPECT_EQ(result.err, report("out of memory")) << failing << shown(arguments);
            EXPECT_EQ(result.status, GetParam().out_of_memory_status) << failing << shown(arguments);
        }
    }
}

// A long run's second thread starts on processors of its own, set in its
// start attributes: no running thread's processors are changed, so the first
// thread can never be moved in the second's place when that has already
// ended (a thread id of 0 names the caller).
TEST_P(SharedBehaviour, NoRunningThreadHasItsProcessorsChanged) {
    RunOptions options;
    options.preload = {RECORDING_AFFINITY_PATH};
    options.output = Output::null_device;
    for (const Arguments& arguments : {GetParam().drawn_beside, GetParam().completed}) {
        const RunResult result = run(arguments, options);
        EXPECT_EQ(result.err, "") << shown(arguments);
        EXPECT_EQ(result.status, 0) << shown(arguments);
    }
}

// The programs allocate with malloc, so a new that fails, throwing or not,
// leaves every run whole, the thread's start included.
TEST_P(SharedBehaviour, AFailingNewLeavesTheRunWhole) {
    for (const char* failing : {"FAILING_NEW=object", "FAILING_NEW=array"}) {
        RunOptions options;
        options.preload = {FAILING_NEW_PATH};
        options.environment = {failing};
        const RunResult completed = run(GetParam().completed, options);
        EXPECT_EQ(completed.out, GetParam().completed_out()) << failing;
        EXPECT_EQ(completed.err, "") << failing;
        EXPECT_EQ(completed.status, 0) << failing;
        options.clock = 1766400000;
        const RunResult beside = run(GetParam().drawn_beside, options);
        RunOptions plain;
        plain.clock = 1766400000;
        EXPECT_EQ(beside.out, run(GetParam().drawn_beside, plain).out) << failing;
        EXPECT_EQ(beside.err, "") << failing;
        EXPECT_EQ(beside.status, 0) << failing;
    }
}

// Output lost before memory runs out is reported after it, and the run ends
// with the lost-output status; with nothing written yet, nothing is lost.
TEST_P(SharedBehaviour, OutOfMemoryWithTheOutputLost) {
    if (std::string(SANITIZER_RUNTIME_PATH) != "") GTEST_SKIP() << sanitizer_owns_malloc;
    const bool wrote = !GetParam().out_before_out_of_memory.empty();
    for (const Arguments& arguments : GetParam().out_of_memory_runs) {
        for (const std::string& failing : GetParam().failing_allocations) {
            RunOptions options;
            options.output = Output::full_device;
            options.preload = {FAILING_MALLOC_PATH};
            options.environment = {failing};
            const RunResult result = run(arguments, options);
            EXPECT_EQ(result.err,
                      report("out of memory") + (wrote ? report("write error: No space left on device") : ""))
                << failing << shown(arguments);
            EXPECT_EQ(result.status, wrote ? 2 : GetParam().out_of_memory_status)
                << failing << shown(arguments);
        }
    }
}

std::string program_name(const testing::TestParamInfo<Program>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Programs, SharedBehaviour, testing::Values(vertprob, fitklass), program_name);

}  // namespace

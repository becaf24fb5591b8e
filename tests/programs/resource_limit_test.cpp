// SPDX-License-Identifier: MIT
// Both programs under real limits, as `ulimit -v` and `ulimit -u` set them:
// whatever the limit, a run that reaches main ends either complete (the same
// bytes as without the limit, status 0) or with what it wrote before (the
// banner or nothing), the out-of-memory report and its status; never by a
// signal. A thread that cannot be started, for want of memory for its stack
// or of a process slot, leaves the run to the one-thread path.
#include <sys/resource.h>
#include <unistd.h>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "tests/programs/program_run.h"
#include "tests/programs/vertprob_texts.h"

namespace {

using Arguments = std::vector<std::string>;

struct LimitedProgram {
    const char* name;
    const char* path;
    Arguments arguments;                   // a run long enough for the second thread
    Arguments long_arguments;              // and one for its helpers
    std::string out_before_out_of_memory;  // what comes before the report
    int out_of_memory_status;
};

void PrintTo(const LimitedProgram& program, std::ostream* out) {
    *out << program.name;
}

constexpr long long kib = 1024;

// Under root the process limit binds a spare user (program_run.cpp), who may
// not reach the build tree: a checkout under a folder only its owner may
// search (a mktemp -d folder, /root). That user runs a copy of the program
// and of the tests' stopped clock from a folder of /tmp that anyone may
// search. Elsewhere the build's own files serve.
class ReachableCopy {
public:
    ReachableCopy(const std::string& program, const std::string& clock_module) : program_(program) {
        if (geteuid() != 0) return;
        char folder[] = "/tmp/kalmir_programsXXXXXX";
        if (mkdtemp(folder) == nullptr) return;
        folder_ = folder;
        namespace fs = std::filesystem;
        std::error_code error;
        const auto everyone = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec;
        fs::permissions(folder_, everyone, error);
        for (const std::string& file : {program, clock_module}) {
            const fs::path copy = folder_ / fs::path(file).filename();
            fs::copy_file(file, copy, error);
            fs::permissions(copy, everyone, error);
        }
        program_ = folder_ / fs::path(program).filename();
        clock_module_ = folder_ / fs::path(clock_module).filename();
    }
    ReachableCopy(const ReachableCopy&) = delete;
    ReachableCopy& operator=(const ReachableCopy&) = delete;
    ~ReachableCopy() {
        std::error_code error;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
    }

    const std::string& program() const { return program_; }
    const std::string& clock_module() const { return clock_module_; }  // empty: the build's

private:
    std::filesystem::path folder_;
    std::string program_;
    std::string clock_module_;
};

class ResourceLimits : public testing::TestWithParam<LimitedProgram> {
protected:
    void SetUp() override {
        // An emulator or a sanitizer runtime has an address space of its own
        // making, which the limit would measure instead of the program's.
        if (std::string(PROGRAM_EMULATOR) != "" || std::string(SANITIZER_RUNTIME_PATH) != "") {
            GTEST_SKIP() << "the address space is the emulator's or the sanitizer's";
        }
        complete_ = run_limited(-1, -1);
        ASSERT_EQ(complete_.status, 0);
        ASSERT_EQ(complete_.err, "");
        // A program built with ThreadSanitizer reserves terabytes for its
        // shadow memory at start-up.
        if (!reached_main(run_limited(highest, -1))) {
            GTEST_SKIP() << "the program needs more than " << highest / kib / kib
                         << " MiB of address space to start (a sanitizer's shadow memory)";
        }
    }

    static constexpr long long highest = 256 * kib * kib;

    RunResult run_limited(long long address_space, long long processes,
                          const ReachableCopy* copy = nullptr) const {
        RunOptions options;
        options.own_stopped_clock = true;  // libfaketime is no part of what is measured
        options.address_space_limit = address_space;
        options.process_limit = processes;
        options.time_limit = 20;
        if (copy == nullptr) return run_program(GetParam().path, GetParam().arguments, options);
        options.stopped_clock_module = copy->clock_module();
        options.start_may_be_refused = true;
        return run_program(copy->program(), GetParam().arguments, options);
    }

    // Whether a run under a limit reached main: the dynamic loader, which
    // fails with status 127 and its own message, had room to start it.
    static bool reached_main(const RunResult& result) { return result.signal == 0 && result.status != 127; }

    // The run's outcome is one of the two allowed; the text says which.
    std::string outcome(const RunResult& result, long long limit) const {
        const std::string where = "at " + std::to_string(limit / kib) + " KiB";
        EXPECT_EQ(result.signal, 0) << where;
        if (result.status == 0) {
            EXPECT_EQ(result.out, complete_.out) << where;
            EXPECT_EQ(result.err, "") << where;
            return "complete";
        }
        EXPECT_EQ(result.status, GetParam().out_of_memory_status) << where << ": " << result.err;
        EXPECT_EQ(result.out, GetParam().out_before_out_of_memory) << where;
        EXPECT_EQ(result.err, std::string(GetParam().name) + ": out of memory\n") << where;
        return "out of memory";
    }

    RunResult complete_;
};

// From the smallest limit at which main is reached (found by halving), in
// steps of 4 KiB across the first 512 KiB, where the heap, the class tables
// and the stream meet the limit, then of 64 KiB across 12 MiB more, past the
// second thread's stack (8 MiB).
TEST_P(ResourceLimits, EveryAddressSpaceLimitGivesTheRunOrTheReport) {
    long long low = 0;         // main not reached
    long long high = highest;  // main reached
    while (high - low > 4 * kib) {
        const long long middle = (low + high) / 2 / (4 * kib) * (4 * kib);
        (reached_main(run_limited(middle, -1)) ? high : low) = middle;
    }
    std::vector<long long> limits;
    for (long long limit = high; limit < high + 512 * kib; limit += 4 * kib) limits.push_back(limit);
    for (long long limit = high + 512 * kib; limit <= high + 12 * kib * kib; limit += 64 * kib)
        limits.push_back(limit);

    std::string last;
    long long from = high;
    std::string ranges;
    for (const long long limit : limits) {
        const RunResult result = run_limited(limit, -1);
        ASSERT_TRUE(reached_main(result))
            << "main not reached at " << limit / kib << " KiB, but at " << high / kib << " KiB";
        const std::string now = outcome(result, limit);
        if (now != last && !last.empty()) {
            ranges +=
                "  " + std::to_string(from / kib) + "-" + std::to_string(limit / kib - 4) + " KiB: " + last;
            from = limit;
        }
        last = now;
    }
    ranges += "  " + std::to_string(from / kib) + "-" + std::to_string(limits.back() / kib) + " KiB: " + last;
    EXPECT_EQ(last, "complete");
    RecordProperty("ranges", ranges);
    std::printf("%s under RLIMIT_AS:%s\n", GetParam().name, ranges.c_str());
}

// No process slot for the thread (a limit of 1: the program alone), one for
// it, and more: the same complete run each time. The limit counts the user's
// processes: where that user runs others already (not root's spare user),
// the thread may find no slot at any of them, and the run is still complete.
TEST_P(ResourceLimits, EveryProcessLimitGivesTheWholeRun) {
    const ReachableCopy copy(GetParam().path, STOPPED_CLOCK_MODULE);
    for (const long long processes : {1LL, 2LL, 16LL}) {
        const RunResult result = run_limited(-1, processes, &copy);
        if (!result.not_started.empty()) {
            GTEST_SKIP() << "the program could not be started under the process limit (" << result.not_started
                         << "), as the user that limit binds";
        }
        EXPECT_EQ(outcome(result, -kib), "complete") << processes << " processes";
    }
}

// A small stack limit, as `ulimit -s` sets it, is also the size of each
// thread's stack: a run long enough for the drawing thread's helpers, where
// the machine has processors for them, on stacks of 64 KiB and more.
TEST_P(ResourceLimits, EveryStackLimitGivesTheWholeRun) {
    RunOptions unlimited_options;
    unlimited_options.own_stopped_clock = true;
    const RunResult unlimited = run_program(GetParam().path, GetParam().long_arguments, unlimited_options);
    ASSERT_EQ(unlimited.status, 0);
    for (const long long stack : {64 * kib, 256 * kib, 8 * kib * kib}) {
        RunOptions options;
        options.own_stopped_clock = true;
        options.stack_limit = stack;
        const RunResult result = run_program(GetParam().path, GetParam().long_arguments, options);
        EXPECT_EQ(result.signal, 0) << stack / kib << " KiB";
        EXPECT_EQ(result.status, 0) << stack / kib << " KiB";
        EXPECT_EQ(result.out, unlimited.out) << stack / kib << " KiB";
    }
}

const LimitedProgram vertprob{
    .name = "VERTPROB",
    .path = VERTPROB_PATH,
    .arguments = {"5000", "e"},
    .long_arguments = {"100000", "n"},
    .out_before_out_of_memory = vertprob_texts::banner,
    .out_of_memory_status = 255,
};

const LimitedProgram fitklass{
    .name = "FITKLASS",
    .path = FITKLASS_PATH,
    .arguments = {"35000", "32767"},  // the largest tables
    .long_arguments = {"35000", "32767"},
    .out_before_out_of_memory = "",
    .out_of_memory_status = 1,
};

std::string program_name(const testing::TestParamInfo<LimitedProgram>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Programs, ResourceLimits, testing::Values(vertprob, fitklass), program_name);

}  // namespace

// SPDX-License-Identifier: MIT
// Whole VERTPROB runs against the files in tests/golden, which the reference
// program in tests/reference worked out from the arithmetic rules alone: one
// run per file, its clock and arguments read from the file's name.
//
// The name is the reference's encoding (golden_name in
// tests/reference/vertprob_reference.py): the arguments joined by "_", with
// "at<clock>_" in front for a run from a clock second other than 1, and
// ".out" after. No argument is empty or holds "_", so the name decodes.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/programs/program_run.h"

namespace {

struct GoldenRun {
    std::string file;  // the name in tests/golden
    long long clock = 1;
    std::vector<std::string> arguments;
};

// How GoogleTest shows a run: by its file.
void PrintTo(const GoldenRun& run, std::ostream* out) {
    *out << run.file;
}

// The run a file name stands for; no arguments where the name is not one the
// reference writes.
GoldenRun decode(const std::string& file) {
    GoldenRun run{file, 1, {}};
    const std::string suffix = ".out";
    if (file.size() <= suffix.size() ||
        file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return run;
    }
    std::string rest = file.substr(0, file.size() - suffix.size());
    if (rest.rfind("at", 0) == 0) {
        const std::size_t end = rest.find('_');
        const std::string clock = rest.substr(2, end == std::string::npos ? 0 : end - 2);
        if (clock.empty() || clock.find_first_not_of("0123456789") != std::string::npos) return run;
        run.clock = std::stoll(clock);
        rest = rest.substr(end + 1);
    }
    for (std::size_t start = 0;;) {
        const std::size_t end = rest.find('_', start);
        run.arguments.push_back(rest.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return run;
}

// The reference's encoding, to check that a name decodes to its own run.
std::string encode(const GoldenRun& run) {
    std::string name = run.clock == 1 ? "" : "at" + std::to_string(run.clock) + "_";
    for (std::size_t i = 0; i < run.arguments.size(); ++i) name += (i == 0 ? "" : "_") + run.arguments[i];
    return name + ".out";
}

std::vector<GoldenRun> golden_runs() {
    std::vector<GoldenRun> runs;
    for (const auto& entry : std::filesystem::directory_iterator(GOLDEN_DIR)) {
        runs.push_back(decode(entry.path().filename().string()));
    }
    std::sort(runs.begin(), runs.end(),
              [](const GoldenRun& a, const GoldenRun& b) { return a.file < b.file; });
    return runs;
}

std::string file_text(const std::string& file) {
    std::ifstream in(std::string(GOLDEN_DIR) + "/" + file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class GoldenRunTest : public testing::TestWithParam<GoldenRun> {};

TEST_P(GoldenRunTest, MatchesTheReferenceByteForByte) {
    const GoldenRun& golden = GetParam();
    ASSERT_FALSE(golden.arguments.empty()) << golden.file << " is not a name the reference writes";
    for (const std::string& argument : golden.arguments) {
        ASSERT_FALSE(argument.empty()) << golden.file << " is not a name the reference writes";
    }
    ASSERT_EQ(encode(golden), golden.file) << "the name does not decode to its own run";
    const std::string expected = file_text(golden.file);
    ASSERT_FALSE(expected.empty()) << golden.file;
    RunOptions options;
    options.clock = golden.clock;
    const RunResult run = run_program(VERTPROB_PATH, golden.arguments, options);
    EXPECT_EQ(run.out, expected) << golden.file;
    EXPECT_EQ(run.status, 0) << golden.file;
    EXPECT_EQ(run.err, "") << golden.file;
}

// A name as a test name: letters and digits kept, anything else as "_".
std::string test_name(const testing::TestParamInfo<GoldenRun>& param) {
    std::string name = param.param.file.substr(0, param.param.file.rfind('.'));
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name + "_" + std::to_string(param.index);
}

INSTANTIATE_TEST_SUITE_P(Files, GoldenRunTest, testing::ValuesIn(golden_runs()), test_name);

TEST(GoldenRuns, TheFolderHoldsRuns) {
    EXPECT_FALSE(golden_runs().empty()) << GOLDEN_DIR;
}

TEST(GoldenRuns, NamesDecodeAsTheReferenceEncodes) {
    const GoldenRun later = decode("at1084121719_2_e.out");
    EXPECT_EQ(later.clock, 1084121719);
    EXPECT_EQ(later.arguments, (std::vector<std::string>{"2", "e"}));
    const GoldenRun negative = decode("1000_g_-20_10.out");
    EXPECT_EQ(negative.clock, 1);
    EXPECT_EQ(negative.arguments, (std::vector<std::string>{"1000", "g", "-20", "10"}));
    EXPECT_TRUE(decode("README").arguments.empty());
    EXPECT_TRUE(decode("atx_2_e.out").arguments.empty());
}

}  // namespace

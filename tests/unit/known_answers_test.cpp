// SPDX-License-Identifier: MIT
// Every build against the known answers of tests/known_answers/generators.txt:
// the hardware extended type, the software one, and every cross target under
// its emulator must give its lines exactly, each generator's values from each
// start state by bit pattern.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_paths.h"  // the known-answer files, from the build tree
#include "tests/known_answers/known_answers.h"

namespace {

// The file's case lines, without its comments and blank lines.
std::vector<std::string> file_lines(const char* path) {
    std::ifstream file(path);
    EXPECT_TRUE(file) << "cannot read " << path;
    std::vector<std::string> out;
    for (std::string text; std::getline(file, text);) {
        if (!text.empty() && text[0] != '#') out.push_back(text);
    }
    return out;
}

TEST(KnownAnswers, EveryCaseGivesItsLine) {
    const std::vector<std::string> expected = file_lines(KNOWN_ANSWERS_FILE);
    const std::vector<std::string> actual = kalmir::known_answers::lines();
    for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]);
    // A case added or removed is a change of the file, written by the tool.
    EXPECT_EQ(actual.size(), expected.size()) << "the table and the file have different cases: "
                                                 "write the file with the known_answers tool";
}

// The public fills of a span of double, from the same cases.
TEST(KnownAnswers, EveryDoubleFillGivesItsLine) {
    const std::vector<std::string> expected = file_lines(KNOWN_ANSWERS_DOUBLE_FILLS_FILE);
    const std::vector<std::string> actual = kalmir::known_answers::double_fill_lines();
    for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]);
    EXPECT_EQ(actual.size(), expected.size()) << "the table and the file have different cases: "
                                                 "write the file with known_answers --double-fills";
}

// The Philox source's raw values and unit draws (tests/known_answers/philox.txt).
TEST(KnownAnswers, EveryPhiloxCaseGivesItsLine) {
    const std::vector<std::string> expected = file_lines(KNOWN_ANSWERS_PHILOX_FILE);
    const std::vector<std::string> actual = kalmir::known_answers::philox_lines();
    for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]);
    EXPECT_EQ(actual.size(), expected.size()) << "the table and the file have different cases: "
                                                 "write the file with known_answers --philox";
}

// The promised states, by themselves, so that a failure names them.
TEST(KnownAnswers, FileHoldsSeedOnesStates) {
    const std::vector<std::string> expected = file_lines(KNOWN_ANSWERS_FILE);
    ASSERT_GE(expected.size(), 2u);
    EXPECT_NE(expected[0].find("engine seed=1 count=10000 "), std::string::npos) << expected[0];
    EXPECT_NE(expected[0].find(" last=1043618065 "), std::string::npos) << expected[0];
    EXPECT_NE(expected[1].find("engine seed=1 count=1000000 "), std::string::npos) << expected[1];
    EXPECT_NE(expected[1].find(" last=1227283347 "), std::string::npos) << expected[1];
}

}  // namespace

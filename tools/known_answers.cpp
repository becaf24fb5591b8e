// SPDX-License-Identifier: MIT
// known_answers: writes the generators' known answers, the contents of
// tests/known_answers/generators.txt, to standard output. A developer's tool,
// not installed:
//
//   build/test/bin/known_answers > tests/known_answers/generators.txt
//
// The unit test known_answers_test compares every build with that file.
#include <cstdio>
#include <string>

#include "tests/known_answers/known_answers.h"

int main() {
    std::string text = kalmir::known_answers::header();
    for (const std::string& line : kalmir::known_answers::lines()) text += line + '\n';
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 ? 0
                                                                                                       : 1;
}

// SPDX-License-Identifier: MIT
// known_answers: writes the generators' known answers, the contents of
// tests/known_answers/generators.txt, to standard output. A developer's tool,
// not installed:
//
//   build/test/bin/known_answers > tests/known_answers/generators.txt
//   build/test/bin/known_answers --double-fills > tests/known_answers/fills64.txt
//   build/test/bin/known_answers --philox > tests/known_answers/philox.txt
//
// The unit test known_answers_test compares every build with that file.
#include <cstdio>
#include <string>
#include <string_view>

#include "tests/known_answers/known_answers.h"

int main(int argc, char** argv) {
    const bool doubles = argc == 2 && std::string_view(argv[1]) == "--double-fills";
    const bool philox = argc == 2 && std::string_view(argv[1]) == "--philox";
    if (argc > 1 && !doubles && !philox) {
        std::fputs("usage: known_answers [--double-fills | --philox]\n", stderr);
        return 2;
    }
    std::string text = doubles  ? kalmir::known_answers::double_fill_header()
                       : philox ? kalmir::known_answers::philox_header()
                                : kalmir::known_answers::header();
    for (const std::string& line : doubles  ? kalmir::known_answers::double_fill_lines()
                                   : philox ? kalmir::known_answers::philox_lines()
                                            : kalmir::known_answers::lines())
        text += line + '\n';
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 ? 0
                                                                                                       : 1;
}

// SPDX-License-Identifier: MIT
// The argument vector a fuzzing input stands for: the input split at its NUL
// bytes, after the program name, as the operating system would pass it.
#pragma once

#include <fcntl.h>
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FuzzArguments {
public:
    FuzzArguments(const char* program, const std::uint8_t* data, std::size_t size) {
        texts_.emplace_back(program);
        texts_.emplace_back();
        for (std::size_t i = 0; i < size; ++i) {
            if (data[i] == 0) {
                texts_.emplace_back();
            } else {
                texts_.back() += static_cast<char>(data[i]);
            }
        }
        if (size == 0) texts_.pop_back();  // no input: the program alone
        for (std::string& text : texts_) pointers_.push_back(text.data());
        pointers_.push_back(nullptr);
    }

    int argc() const { return static_cast<int>(texts_.size()); }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

// The programs' text goes to the null device, so that the fuzzer's own
// output stays readable and nothing blocks on a full pipe.
inline void discard_standard_output() {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        close(null);
    }
}

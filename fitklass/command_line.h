// SPDX-License-Identifier: MIT
// FITKLASS's command line: the count of draws and the count of classes, read
// without writing anything.
#pragma once

#include <cstdint>

namespace kalmir::fitklass {

// A test the command line asks for: draws from 100 to 35000, classes from 11
// to the number of draws.
struct Request {
    std::int32_t count = 0;
    std::int16_t classes = 100;
};

// Why a command line asks for no test; each has its own message.
enum class Refusal {
    none,
    count_out_of_range,  // "Anzahl ZZ in [100,35000]"
    too_many_classes,    // "Klassenanzahl in [11,<count>]": more classes than draws
};

struct CommandLine {
    bool no_arguments = false;  // the usage text comes first, whatever follows
    Refusal refusal = Refusal::none;
    Request request;  // the count also when refusal is too_many_classes
};

CommandLine read_command_line(int argc, char** argv);

}  // namespace kalmir::fitklass

// SPDX-License-Identifier: MIT
// VERTPROB's command line: the count, the letter of the distribution and its
// two parameters, read without writing anything.
#pragma once

#include <cstdint>

namespace kalmir::vertprob {

enum class Distribution { exponential, normal, uniform, erlang };

// A sample the command line asks for.
struct Request {
    Distribution distribution = Distribution::exponential;
    std::int32_t count = 0;        // neither 0 nor 1: the results divide by count and count - 1
    std::int16_t parameter1 = 10;  // the mean, or the uniform's lower bound
    std::int16_t parameter2 = 2;   // the deviation, the order, or the uniform's upper bound
};

// Why a command line asks for no sample; each has its own text.
enum class Refusal {
    none,
    no_arguments,        // the usage text
    too_many_arguments,  // "Bad Arguments."
    bad_letter,          // " Bad 2nd Argument."
    bad_count,           // " Bad 1st Argument."
};

struct CommandLine {
    Refusal refusal = Refusal::no_arguments;
    Request request;  // when refusal is Refusal::none
};

CommandLine read_command_line(int argc, char** argv);

}  // namespace kalmir::vertprob

// SPDX-License-Identifier: MIT
#include "vertprob/command_line.h"

#include "program_support/arguments.h"

namespace kalmir::vertprob {

using program_support::argument_at;
using program_support::argument_number;
using program_support::low_16_bits;

namespace {

// The distribution of a letter, either case; false for any other.
bool distribution_of(char letter, Distribution& distribution) {
    switch (letter) {
    case 'E':
    case 'e': distribution = Distribution::exponential; return true;
    case 'N':
    case 'n': distribution = Distribution::normal; return true;
    case 'G':
    case 'g': distribution = Distribution::uniform; return true;
    case 'L':
    case 'l': distribution = Distribution::erlang; return true;
    default: return false;
    }
}

}  // namespace

// The first failed check decides the refusal: the number of arguments, then the letter, then the
// count, so "1 x" is refused for its letter, not its count.
CommandLine read_command_line(int argc, char** argv) {
    if (argc <= 1) return {Refusal::no_arguments, {}};
    if (argc > 5) return {Refusal::too_many_arguments, {}};

    Request request;
    request.count = argument_number(argument_at(argc, argv, 1));
    // argc includes the program name, so "100 n 5" makes it 4: parameter1 becomes 5 and parameter2
    // keeps its default of 2.
    if (argc > 3) request.parameter1 = low_16_bits(argument_number(argument_at(argc, argv, 3)));
    if (argc > 4) request.parameter2 = low_16_bits(argument_number(argument_at(argc, argv, 4)));

    // Only the first character is looked at. With a count alone argc is 2, so this relies on
    // argument_at giving a readable string for a missing argument.
    if (!distribution_of(argument_at(argc, argv, 2)[0], request.distribution)) {
        return {Refusal::bad_letter, {}};
    }
    // The mean divides by the count and the empirical variance by count - 1.
    if (request.count == 0 || request.count == 1) return {Refusal::bad_count, {}};
    return {Refusal::none, request};
}

}  // namespace kalmir::vertprob

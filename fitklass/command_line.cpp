// SPDX-License-Identifier: MIT
#include "fitklass/command_line.h"

#include "program_support/arguments.h"

namespace kalmir::fitklass {

using program_support::argument_at;
using program_support::argument_number;
using program_support::low_16_bits;

CommandLine read_command_line(int argc, char** argv) {
    CommandLine command_line;
    command_line.no_arguments = argc <= 1;  // the run goes on, and stops at the count

    Request& request = command_line.request;
    request.count = argument_number(argument_at(argc, argv, 1));
    if (request.count < 100 || request.count > 35000) {
        command_line.refusal = Refusal::count_out_of_range;
        return command_line;
    }

    if (argc > 2) {
        const std::int16_t requested = low_16_bits(argument_number(argument_at(argc, argv, 2)));
        if (requested > 10) request.classes = requested;
    }
    // More classes than draws: the statistic would divide by 0.
    if (request.count / request.classes == 0) command_line.refusal = Refusal::too_many_classes;
    return command_line;
}

}  // namespace kalmir::fitklass

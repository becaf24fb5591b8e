// SPDX-License-Identifier: MIT
// FITKLASS: a chi-square test of the uniform source over K equal-width classes
// of the unit interval.
//
//   FITKLASS count [classes]
//
// Makes count unit draws (100 to 35000), counts them into the classes
// (default 100, any value above 10) and writes the acceptance interval
// K - 2 sqrt K to K + 2 sqrt K and the chi-square statistic of the run.

#include "console/console_stream.h"
#include "fitklass/command_line.h"
#include "fitklass/run.h"
#include "fitklass/texts.h"
#include "program_support/program_status.h"

int main(int argc, char** argv) {
    using namespace kalmir::fitklass;
    kalmir::program_support::set_program_name("FITKLASS");
    const CommandLine command_line = read_command_line(argc, argv);
    if (command_line.no_arguments) write_usage();
    int status = refused_status;
    if (command_line.refusal != Refusal::none) {
        write_refusal(command_line.refusal, command_line.request);
    } else {
        status = write_run(command_line.request);
    }

    // Status 2 instead where the output could not be written.
    return kalmir::program_support::status_after_output(status);
}

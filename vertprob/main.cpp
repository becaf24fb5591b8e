// SPDX-License-Identifier: MIT
// VERTPROB: draws variates from one of four distributions and writes the
// theoretical variance, the sample mean and the empirical variance of the
// sample about the theoretical mean.
//
//   VERTPROB count letter [parameter1] [parameter2]
//
// The letter (e, n, g or l, either case) chooses the distribution; parameter1
// defaults to 10, parameter2 to 2. Without arguments the program writes its
// usage text.

#include "console/console_stream.h"
#include "program_support/program_status.h"
#include "vertprob/command_line.h"
#include "vertprob/run.h"
#include "vertprob/texts.h"

int main(int argc, char** argv) {
    using namespace kalmir::vertprob;
    kalmir::program_support::set_program_name("VERTPROB");
    write_banner();
    const CommandLine command_line = read_command_line(argc, argv);
    int status = refused_status;
    if (command_line.refusal != Refusal::none) {
        write_refusal(command_line.refusal);
    } else {
        status = write_run(command_line.request);
    }

    // Status 2 instead where the output could not be written.
    return kalmir::program_support::status_after_output(status);
}

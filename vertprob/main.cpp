// VERTPROB: draws variates from one of four distributions and writes the
// theoretical variance, the sample mean and the empirical variance of the
// sample about the theoretical mean.
//
//   VERTPROB count letter [parameter1] [parameter2]
//
// The letter (e, n, g or l, either case) chooses the distribution; parameter1
// defaults to 10, parameter2 to 2. Without arguments the program writes its
// usage text.

#include "kalmir/console/console_stream.h"
#include "kalmir/vertprob/command_line.h"
#include "kalmir/vertprob/run.h"
#include "kalmir/vertprob/texts.h"

int main(int argc, char** argv) {
    using namespace kalmir::vertprob;
    kalmir::set_program_name("VERTPROB");
    write_banner();
    const CommandLine command_line = read_command_line(argc, argv);
    int status = refused_status;
    if (command_line.refusal != Refusal::none) {
        write_refusal(command_line.refusal);
    } else {
        status = write_run(command_line.request);
    }

    // Output that could not be written ends the run with status 2, whatever
    // it gave, after the report. The pending bytes are written first, here
    // rather than at exit, so that their loss counts too.
    constexpr int lost_output_status = 2;
    kalmir::console.flush();
    if (kalmir::console.failed()) {
        kalmir::report_write_error(kalmir::console.error_number());
        return lost_output_status;
    }
    return status;
}

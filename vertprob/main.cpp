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
#include "kalmir/vertprob/sampler.h"

int main(int argc, char** argv) {
    using namespace kalmir::vertprob;
    kalmir::set_program_name("VERTPROB");
    const PreparedSample prepared = prepare_sample(argc, argv);
    if (!prepared.ready) return prepared.status;
    return draw_sample(prepared.sample);
}

// VERTPROB's command-line step on any argument vector: it must end in the
// usage text or a message with status 255, or in a sample ready to draw. A
// ready sample is drawn with its count bounded, so that each input stays
// quick, and must end with status 0.
#include <cstdint>
#include <cstdlib>

#include "fuzz_arguments.h"
#include "kalmir/vertprob/sampler.h"

using namespace kalmir;
using namespace kalmir::vertprob;

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    discard_standard_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzArguments arguments("VERTPROB", data, size);
    const PreparedSample prepared = prepare_sample(arguments.argc(), arguments.argv());
    if (!prepared.ready) {
        if (prepared.status != vertprob_refused && prepared.status != vertprob_out_of_memory) std::abort();
        return 0;
    }
    if (prepared.sample.generator == nullptr) std::abort();
    Sample bounded = prepared.sample;
    if (bounded.count > 16) bounded.count = 16;  // an Erlang order may be 32767
    if (draw_sample(bounded) != vertprob_done) std::abort();
    delete prepared.sample.generator;
    return 0;
}

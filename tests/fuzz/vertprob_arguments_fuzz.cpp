// SPDX-License-Identifier: MIT
// VERTPROB's command-line step on any argument vector: it must end in the
// usage text or a message, or in a sample of a count other than 0 and 1. A
// sample is drawn with its count bounded, so that each input stays quick, and
// must end with status 0 (or 255, out of memory).
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/fuzz_arguments.h"
#include "vertprob/command_line.h"
#include "vertprob/run.h"
#include "vertprob/texts.h"

using namespace kalmir;
using namespace kalmir::vertprob;

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    discard_standard_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzArguments arguments("VERTPROB", data, size);
    const CommandLine command_line = read_command_line(arguments.argc(), arguments.argv());
    if (command_line.refusal != Refusal::none) {
        write_refusal(command_line.refusal);
        return 0;
    }
    Request bounded = command_line.request;
    if (bounded.count == 0 || bounded.count == 1) std::abort();
    if (bounded.count > 16) bounded.count = 16;  // an Erlang order may be 32767
    const int status = write_run(bounded);
    if (status != done_status && status != out_of_memory_status) std::abort();
    return 0;
}

// SPDX-License-Identifier: MIT
// FITKLASS's command-line step on any argument vector: it must end in a
// message with status 1, or in a test of 100 to 35000 draws in 11 or more
// classes, no more classes than draws. Tests of up to 2000 draws are run
// and must end with status 0 (or 1, out of memory).
#include <cstdint>
#include <cstdlib>

#include "fitklass/command_line.h"
#include "fitklass/run.h"
#include "tests/fuzz/fuzz_arguments.h"

using namespace kalmir;
using namespace kalmir::fitklass;

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    discard_standard_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzArguments arguments("FITKLASS", data, size);
    const CommandLine command_line = read_command_line(arguments.argc(), arguments.argv());
    if (command_line.refusal != Refusal::none) return 0;
    const Request& test = command_line.request;
    if (test.count < 100 || test.count > 35000) std::abort();
    if (test.classes < 11 || test.classes > test.count) std::abort();
    if (test.count <= 2000) {
        const int status = write_run(test);
        if (status != done_status && status != out_of_memory_status) std::abort();
    }
    return 0;
}

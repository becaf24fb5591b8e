// SPDX-License-Identifier: MIT
// A consumer's namespace-scope object that writes to the console in its
// constructor, before main (a line, which flushes, then part of one), and
// again in its destructor, after main.
#include <cstdint>

#include <kalmir/console/console_stream.h>

namespace {

struct EarlyWriter {
    EarlyWriter() {
        kalmir::console << "early " << std::int32_t{-42} << ' ' << 0.5 << kalmir::end_of_line << "part, ";
    }
    ~EarlyWriter() { kalmir::console << "late" << kalmir::end_of_line; }
    EarlyWriter(const EarlyWriter&) = delete;
    EarlyWriter& operator=(const EarlyWriter&) = delete;
};

const EarlyWriter early_writer;

}  // namespace

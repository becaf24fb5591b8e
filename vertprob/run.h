// SPDX-License-Identifier: MIT
// VERTPROB's run of a sample the command line asked for, and its progress
// texts, which the benchmarks time apart from the sums (sample_sums.h).
#pragma once

#include <cstdint>

#include "console/console_stream.h"
#include "vertprob/command_line.h"

namespace kalmir::vertprob {

// The exit statuses; a run whose output was lost ends with
// lost_output_status instead, one that meets an impossible value with
// internal_error_status (program_support/program_status.h).
inline constexpr int done_status = 0;
inline constexpr int refused_status = 255;        // usage text, argument errors
inline constexpr int out_of_memory_status = 255;  // no memory for the generator

// Makes the generator, writes the header, draws the sample with its progress
// text and writes the results; returns the exit status. With no memory for
// the generator it writes the out-of-memory report instead of the header.
int write_run(const Request& request);

// "   \r" and the running count for each of count draws. The progress text is
// the running count alone, whatever the values drawn, so the draws and the
// text need not wait on each other.
void write_progress_texts(ConsoleStream& stream, std::int32_t count);

}  // namespace kalmir::vertprob

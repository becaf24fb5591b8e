// SPDX-License-Identifier: MIT
// FITKLASS's run of a test the command line asked for.
#pragma once

#include "fitklass/command_line.h"

namespace kalmir::fitklass {

// The exit statuses; a run whose output was lost ends with
// lost_output_status instead (program_support/program_status.h).
inline constexpr int done_status = 0;
inline constexpr int refused_status = 1;        // range message, class count
inline constexpr int out_of_memory_status = 1;  // no memory for the table or the generator

// Counts the draws into their classes, then writes the header, the progress
// text and the statistic; returns the exit status. With no memory for the
// test it writes only the out-of-memory report.
int write_run(const Request& request);

}  // namespace kalmir::fitklass

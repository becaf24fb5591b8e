// SPDX-License-Identifier: MIT
// How both programs end: the status of their run, or the lost-output status
// where their output could not be written. Part of the programs' support, not
// of the library, which leaves the status to its user.
#pragma once

namespace kalmir::program_support {

// The status of a program whose output was lost, whatever its run gave.
inline constexpr int lost_output_status = 2;

// Writes the console stream's pending bytes (here rather than at exit, so
// that their loss counts too); where any output was lost, reports
// "<program>: write error: <reason>" on standard error and gives
// lost_output_status, else status.
int status_after_output(int status);

}  // namespace kalmir::program_support

// SPDX-License-Identifier: MIT
// How both programs end: the status of their run, or the lost-output status
// where their output could not be written, and the reports they write on
// standard error. Part of the programs' support, not of the library, which
// leaves statuses and reports to its user.
#pragma once

namespace kalmir::program_support {

// The status of a program whose output was lost, whatever its run gave.
inline constexpr int lost_output_status = 2;

// The status of a run that met a value its own code cannot give (a fault of
// the program, reported by report_internal_error): the software error of
// <sysexits.h>, neither a success nor a status the program gives otherwise.
inline constexpr int internal_error_status = 70;

// Writes the console stream's pending bytes (here rather than at exit, so
// that their loss counts too); where any output was lost, reports
// "<program>: write error: <reason>" on standard error and gives
// lost_output_status, else status.
int status_after_output(int status);

// The name the reports below begin with; until it is set, and after it is
// set to nullptr, the name the program was started by (the last part of its
// path, as glibc's program_invocation_short_name). The text must outlive its
// use: the pointer is kept.
void set_program_name(const char* name);

// "<program name>: write error: <reason>" and a line feed on standard error,
// the reason being strerror(error_number): for a program whose output was
// lost (console.failed(), console.error_number()).
void report_write_error(int error_number) noexcept;

// "<program name>: out of memory" and a line feed on standard error, in one
// write and without allocating.
void report_out_of_memory() noexcept;

// "<program name>: internal error: <what>" and a line feed on standard error.
void report_internal_error(const char* what) noexcept;

}  // namespace kalmir::program_support

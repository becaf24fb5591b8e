// SPDX-License-Identifier: MIT
// Runs a built program as a user would: its own process, an argument vector,
// standard output on a file, pipe, terminal or device, and the clock stopped at
// a chosen second (by libfaketime, or in a cross build under its emulator by
// the test's own preload, stopped_clock).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "test_paths.h"  // the built programs and preloads, from the build tree

enum class Output {
    file,
    pipe,
    terminal,  // a pseudo-terminal in raw mode, so it adds no CR of its own
    null_device,
    full_device,
    closed,
    broken_pipe,  // a pipe whose reading end is closed before the program starts
    // A pipe of one page whose writing end is non-blocking, read only once
    // the program has filled it and sleeps: the write found the pipe full
    // (EAGAIN).
    nonblocking_pipe_late_reader,
    closed_socket,  // a stream socket whose peer is closed before the program starts
    // A file with a size limit of file_size_limit bytes (ulimit -f), SIGXFSZ
    // ignored: the write past the limit fails with EFBIG.
    size_limited_file,
};

struct RunOptions {
    long long clock = 1;  // seconds since 1970, stopped (not with Output::closed)
    Output output = Output::file;
    std::size_t read_limit = 0;            // pipe only: stop reading after this many bytes
    std::vector<std::string> environment;  // further NAME=value entries
    std::vector<std::string> preload;      // further libraries to preload
    bool ignore_sigpipe = false;           // start the program with SIGPIPE ignored, as a shell can
    unsigned time_limit = 60;              // seconds; a run still going then ends by SIGALRM
    bool own_stopped_clock = false;        // the tests' stopped_clock preload, even where libfaketime serves
    // Limits set in the child before it starts the program; -1 leaves one as
    // it is. The process limit counts the processes of a user: a child of
    // root, whom it does not bind, runs the program as a user with none.
    long long address_space_limit = -1;  // bytes (RLIMIT_AS)
    long long process_limit = -1;        // processes and threads (RLIMIT_NPROC)
    long long stack_limit = -1;          // bytes (RLIMIT_STACK), which sets a thread's stack too
    // The tests' stopped_clock preload from elsewhere (empty: the build's).
    std::string stopped_clock_module;
    // A program the child could not start (a refused execve, a limit not
    // set) fails the test, with the reason, unless the caller takes that on.
    bool start_may_be_refused = false;
    // Output::size_limited_file only (RLIMIT_FSIZE): above the report on
    // standard error, a file too, below each output the tests cut short.
    long long file_size_limit = 64;
};

struct RunResult {
    std::string out;  // the bytes of standard output
    std::string err;  // the bytes of standard error
    int status = -1;  // exit status, or -1 when ended by a signal
    int signal = 0;   // the ending signal, if any
    // Why the child could not start the program ("execve: Permission
    // denied"), empty where it started: then status and signal are the
    // program's own.
    std::string not_started;
};

RunResult run_program(const std::string& path, const std::vector<std::string>& arguments,
                      const RunOptions& options = {});

// A command line as a failing test names it: each argument quoted, bytes
// outside printable ASCII as \xNN, and a long argument shortened to its
// length and first bytes.
std::string shown(const std::vector<std::string>& arguments);

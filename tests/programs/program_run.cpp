// SPDX-License-Identifier: MIT
#include "tests/programs/program_run.h"

#include "tests/support/temporary_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Reads until end of file (or, on a terminal, until the slave side is gone),
// or until limit bytes when a limit is given.
std::string read_stream(int fd, std::size_t limit) {
    std::string bytes;
    char chunk[65536];
    while (limit == 0 || bytes.size() < limit) {
        std::size_t want = sizeof chunk;
        if (limit != 0 && limit - bytes.size() < want) want = limit - bytes.size();
        const ssize_t n = read(fd, chunk, want);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // EIO on a terminal whose slave side has closed
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return bytes;
}

// The environment of a run: the preloaded libraries, the stopped clock, the
// sanitizer settings and the test's own entries.
//
// libfaketime opens a file at start-up, which takes the lowest free
// descriptor: a run with standard output closed goes without it.
//
// The test's own libraries come first, so that what they define wins, then
// any the emulator needs (no thread starts under one that hangs in them). In a
// sanitized build the sanitizer runtime follows, ahead of libfaketime, which
// cannot start before the runtime has; the runtime's check that it is the very
// first library is then turned off.
std::vector<std::string> run_environment(const RunOptions& options) {
    const bool stop_clock = options.output != Output::closed;
    const std::string sanitizer_runtime = SANITIZER_RUNTIME_PATH;
    const std::string emulator_preload = EMULATOR_PRELOAD;
    std::vector<std::string> libraries = options.preload;
    if (!emulator_preload.empty()) libraries.push_back(emulator_preload);
    if (!sanitizer_runtime.empty()) libraries.push_back(sanitizer_runtime);
    const bool by_libfaketime = STOPPED_CLOCK_BY_LIBFAKETIME && !options.own_stopped_clock;
    const std::string own_clock =
        options.stopped_clock_module.empty() ? STOPPED_CLOCK_MODULE : options.stopped_clock_module;
    if (stop_clock) libraries.push_back(by_libfaketime ? STOPPED_CLOCK_PRELOAD : own_clock);
    std::string preload;
    for (const auto& library : libraries) preload += (preload.empty() ? "" : " ") + library;
    std::vector<std::string> environment{"LD_PRELOAD=" + preload};
    if (stop_clock && by_libfaketime) {
        environment.insert(environment.end(),
                           {"FAKETIME_FMT=%s", "FAKETIME=" + std::to_string(options.clock)});
    } else if (stop_clock) {
        environment.push_back("STOPPED_CLOCK_SECONDS=" + std::to_string(options.clock));
    }
    // The programs are built with the test's sanitizers and take their
    // settings.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
        std::string value;
        if (const char* inherited = std::getenv(name)) value = inherited;
        if (name == std::string_view("ASAN_OPTIONS") && !sanitizer_runtime.empty()) {
            value += (value.empty() ? "" : ":") + std::string("verify_asan_link_order=0");
        }
        if (!value.empty()) environment.push_back(name + ("=" + value));
    }
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    return environment;
}

// The two sides of the child's standard output: the one it writes (-1 for a
// closed output) and the one the test reads (-1 where it reads nothing, or
// the same file for Output::file).
struct OutputEnds {
    int parent = -1;
    int child = -1;
    bool ok = true;
};

OutputEnds open_output(Output output) {
    OutputEnds ends;
    switch (output) {
    case Output::file:
        ends.child = temporary_file();
        ends.parent = ends.child;
        break;
    case Output::pipe: {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return {-1, -1, false};
        ends.parent = fds[0];
        ends.child = fds[1];
        break;
    }
    case Output::terminal: {
        if (openpty(&ends.parent, &ends.child, nullptr, nullptr, nullptr) != 0) return {-1, -1, false};
        termios mode{};
        tcgetattr(ends.child, &mode);
        cfmakeraw(&mode);
        tcsetattr(ends.child, TCSANOW, &mode);
        break;
    }
    case Output::null_device: ends.child = open("/dev/null", O_WRONLY | O_CLOEXEC); break;
    case Output::full_device: ends.child = open("/dev/full", O_WRONLY | O_CLOEXEC); break;
    case Output::closed: break;
    case Output::broken_pipe: {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return {-1, -1, false};
        close(fds[0]);
        ends.child = fds[1];
        break;
    }
    case Output::nonblocking_pipe_late_reader: {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return {-1, -1, false};
        // O_NONBLOCK belongs to the writing end's open file alone; the test
        // reads its end blocking.
        if (fcntl(fds[1], F_SETFL, O_NONBLOCK) != 0 || fcntl(fds[0], F_SETPIPE_SZ, 4096) < 0) {
            return {-1, -1, false};
        }
        ends.parent = fds[0];
        ends.child = fds[1];
        break;
    }
    case Output::closed_socket: {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return {-1, -1, false};
        close(fds[0]);
        ends.child = fds[1];
        break;
    }
    case Output::size_limited_file:
        ends.child = temporary_file();
        ends.parent = ends.child;
        break;
    }
    return ends;
}

// The words of a command line without quoting.
std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start) result.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// A cross-built program runs under the emulator, which is given the program's
// name and its preloads (LD_PRELOAD in the emulator's own environment would
// load them into the emulator); the first environment entry is LD_PRELOAD.
// Returns the file to execute.
std::string under_emulator(const std::string& path, std::vector<std::string>& argv_text,
                           std::vector<std::string>& env_text) {
    const std::vector<std::string> emulator = words(PROGRAM_EMULATOR);
    if (emulator.empty()) return path;
    std::vector<std::string> emulated = emulator;
    emulated.insert(emulated.end(), {"-0", argv_text.front(), "-E", env_text.front(), path});
    argv_text.erase(argv_text.begin());
    argv_text.insert(argv_text.begin(), emulated.begin(), emulated.end());
    env_text.erase(env_text.begin());
    return emulator.front();
}

// fork(), but on 32-bit x86 the bare system call: under qemu-i386 (7.2) the
// child of glibc's fork crashes or hangs before it gets to execve. The child
// here only makes system calls until execve, so it needs none of the C
// library's bookkeeping after a fork.
pid_t start_child() {
#ifdef __i386__
    return static_cast<pid_t>(syscall(SYS_fork));
#else
    return fork();
#endif
}

// A NULL-terminated vector of the texts' characters, for execve.
std::vector<char*> c_strings(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// What the child sends back on its close-on-exec pipe where it cannot start
// the program: the step that failed and its errno. A started program closes
// the pipe unwritten.
enum class StartStep : int {
    user = 1,
    process_limit,
    file_size_limit,
    address_space_limit,
    stack_limit,
    execve
};
struct StartFailure {
    StartStep step;
    int error;
};

[[noreturn]] void start_failed(int report, StartStep step) {
    const StartFailure failure{step, errno};
    (void)!write(report, &failure, sizeof failure);
    _exit(127);
}

// The child's limits, as the options ask. Only system calls: the child of a
// bare fork must not use the C library's bookkeeping.
void set_limits(const RunOptions& options, int report) {
    if (options.process_limit >= 0) {
        // Root is not bound by the process limit: a user id no process has
        // (and no file in the tree belongs to) takes its place.
        constexpr uid_t spare_user = 64999;
        if (geteuid() == 0 && (setgid(spare_user) != 0 || setuid(spare_user) != 0))
            start_failed(report, StartStep::user);
        const rlimit processes{static_cast<rlim_t>(options.process_limit),
                               static_cast<rlim_t>(options.process_limit)};
        if (setrlimit(RLIMIT_NPROC, &processes) != 0) start_failed(report, StartStep::process_limit);
    }
    if (options.output == Output::size_limited_file) {
        const rlimit size{static_cast<rlim_t>(options.file_size_limit),
                          static_cast<rlim_t>(options.file_size_limit)};
        if (setrlimit(RLIMIT_FSIZE, &size) != 0) start_failed(report, StartStep::file_size_limit);
    }
    if (options.address_space_limit >= 0) {
        const rlimit space{static_cast<rlim_t>(options.address_space_limit),
                           static_cast<rlim_t>(options.address_space_limit)};
        if (setrlimit(RLIMIT_AS, &space) != 0) start_failed(report, StartStep::address_space_limit);
    }
    if (options.stack_limit >= 0) {
        const rlimit stack{static_cast<rlim_t>(options.stack_limit),
                           static_cast<rlim_t>(options.stack_limit)};
        if (setrlimit(RLIMIT_STACK, &stack) != 0) start_failed(report, StartStep::stack_limit);
    }
}

// The child's report, read once it has started the program or given up: empty
// where it started it.
std::string start_report(int report) {
    StartFailure failure{};
    ssize_t n = 0;
    while ((n = read(report, &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    close(report);
    if (n != static_cast<ssize_t>(sizeof failure)) return "";
    const char* step = "execve";
    switch (failure.step) {
    case StartStep::user: step = "setuid to the spare user"; break;
    case StartStep::process_limit: step = "setrlimit(RLIMIT_NPROC)"; break;
    case StartStep::file_size_limit: step = "setrlimit(RLIMIT_FSIZE)"; break;
    case StartStep::address_space_limit: step = "setrlimit(RLIMIT_AS)"; break;
    case StartStep::stack_limit: step = "setrlimit(RLIMIT_STACK)"; break;
    case StartStep::execve: break;
    }
    return std::string(step) + ": " + std::strerror(failure.error);
}

// Starts the program on the given output, its input /dev/null and its
// standard error err_file; *report is the pipe end on which the child says
// why it could not start it (start_report).
pid_t spawn(const std::string& path, std::vector<std::string> argv_text, std::vector<std::string> env_text,
            const RunOptions& options, int out_child, int err_file, int* report) {
    const std::string executable = under_emulator(path, argv_text, env_text);
    std::vector<char*> argv = c_strings(argv_text);
    std::vector<char*> envp = c_strings(env_text);
    int report_pipe[2] = {-1, -1};
    if (pipe2(report_pipe, O_CLOEXEC) != 0) return -1;
    const pid_t child = start_child();
    if (child == 0) {
        (void)std::signal(SIGPIPE, options.ignore_sigpipe ? SIG_IGN : SIG_DFL);
        (void)std::signal(SIGXFSZ, options.output == Output::size_limited_file ? SIG_IGN : SIG_DFL);
        const int null_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
        dup2(null_input, STDIN_FILENO);
        dup2(err_file, STDERR_FILENO);
        if (out_child >= 0) {
            dup2(out_child, STDOUT_FILENO);
        } else {
            close(STDOUT_FILENO);  // last, so that no descriptor opened here takes its place
        }
        // A program that hangs would keep a pipe or terminal reader waiting for
        // ever; the alarm survives execve and ends it instead.
        alarm(options.time_limit);
        set_limits(options, report_pipe[1]);
        execve(executable.c_str(), argv.data(), envp.data());
        start_failed(report_pipe[1], StartStep::execve);
    }
    close(report_pipe[1]);
    *report = report_pipe[0];
    if (child < 0) {
        close(report_pipe[0]);
        *report = -1;
    }
    return child;
}

// Whether the process sleeps (state S in /proc/<pid>/stat: the field after
// the name, which ends in the last ')').
bool sleeping(pid_t child) {
    const int stat = open(("/proc/" + std::to_string(child) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (stat < 0) return false;
    char text[512];
    const ssize_t n = read(stat, text, sizeof text - 1);
    close(stat);
    if (n <= 0) return false;
    const std::string_view fields(text, static_cast<std::size_t>(n));
    const std::size_t name_end = fields.rfind(')');
    return name_end != std::string_view::npos && name_end + 2 < fields.size() && fields[name_end + 2] == 'S';
}

// Waits until the pipe holds so much that a block of the console stream (512
// bytes) no longer fits and the writer sleeps, waiting for room, or until the
// child has ended (as one that took the full pipe for an error does). A
// condition, not a time: it is looked at every millisecond until it holds
// (the child's alarm bounds the wait).
void wait_until_full(int fd, pid_t child) {
    const int capacity = fcntl(fd, F_GETPIPE_SZ);
    for (;;) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid != 0) {
            return;
        }
        int held = 0;
        if (ioctl(fd, FIONREAD, &held) != 0) return;
        if (held > capacity - 512 && sleeping(child)) return;
        usleep(1000);
    }
}

// Reads what a streamed output carries while the program runs, waits for
// its end, then reads a file output and standard error.
RunResult collect(pid_t child, const RunOptions& options, const OutputEnds& out, int err_file) {
    RunResult result;
    const bool late = options.output == Output::nonblocking_pipe_late_reader;
    const bool streamed = options.output == Output::pipe || options.output == Output::terminal || late;
    if (streamed) {
        close(out.child);
        if (late) wait_until_full(out.parent, child);
        result.out = read_stream(out.parent, options.read_limit);
        close(out.parent);  // a reader that stops early
    }
    int wait_status = 0;
    while (waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
    }
    if (options.output == Output::file || options.output == Output::size_limited_file) {
        result.out = file_bytes(out.parent);
        close(out.parent);
    } else if (!streamed && out.child >= 0) {
        close(out.child);
    }
    result.err = file_bytes(err_file);
    close(err_file);
    if (WIFEXITED(wait_status)) {
        result.status = WEXITSTATUS(wait_status);
    } else if (WIFSIGNALED(wait_status)) {
        result.signal = WTERMSIG(wait_status);
    }
    return result;
}

}  // namespace

RunResult run_program(const std::string& path, const std::vector<std::string>& arguments,
                      const RunOptions& options) {
    std::vector<std::string> argv_text{path.substr(path.rfind('/') + 1)};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    const OutputEnds out = open_output(options.output);
    if (!out.ok) return {};
    const int err_file = temporary_file();
    int report = -1;
    const pid_t child =
        spawn(path, std::move(argv_text), run_environment(options), options, out.child, err_file, &report);
    if (child < 0) {
        ADD_FAILURE() << path << " could not be started: fork: " << std::strerror(errno);
        return {};
    }
    // Before the pipe or terminal is read: the child writes its report, if
    // any, before anything else could fill them.
    const std::string not_started = start_report(report);
    RunResult result = collect(child, options, out, err_file);
    result.not_started = not_started;
    if (!not_started.empty() && !options.start_may_be_refused) {
        ADD_FAILURE() << path << " was not started (" << not_started
                      << "): its status and output are not the program's";
    }
    return result;
}

std::string shown(const std::vector<std::string>& arguments) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::string& argument : arguments) {
        text += " '";
        const std::size_t kept = argument.size() > 40 ? 16 : argument.size();
        for (std::size_t i = 0; i < kept; ++i) {
            const auto byte = static_cast<unsigned char>(argument[i]);
            if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
                text += static_cast<char>(byte);
            } else {
                text += {'\\', 'x', digits[byte >> 4], digits[byte & 15]};
            }
        }
        if (kept < argument.size())
            text += "...' (" + std::to_string(argument.size()) + " bytes)";
        else
            text += "'";
    }
    return text.empty() ? " (no arguments)" : text;
}

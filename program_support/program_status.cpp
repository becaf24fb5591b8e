// SPDX-License-Identifier: MIT
#include "program_support/program_status.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "console/console_stream.h"

namespace kalmir::program_support {

int status_after_output(int status) {
    console.flush();
    if (console.failed()) {
        report_write_error(console.error_number());
        return lost_output_status;
    }
    return status;
}

namespace {

const char* program_name = nullptr;  // until set: the name the program was started by

const char* name_in_reports() {
    return program_name != nullptr ? program_name : program_invocation_short_name;
}

void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

void set_program_name(const char* name) {
    program_name = name;
}

void report_write_error(int error_number) noexcept {
    write_all(STDERR_FILENO, name_in_reports());
    write_all(STDERR_FILENO, ": write error: ");
    write_all(STDERR_FILENO, std::strerror(error_number));
    write_all(STDERR_FILENO, "\n");
}

void report_out_of_memory() noexcept {
    // Composed in place, so that the report needs no memory and reaches
    // standard error whole; a name too long for the room is cut short.
    constexpr std::string_view what = ": out of memory\n";
    char message[128];
    const std::string_view name(name_in_reports());
    const std::size_t kept = std::min(name.size(), sizeof message - what.size());
    std::memcpy(message, name.data(), kept);
    std::memcpy(message + kept, what.data(), what.size());
    write_all(STDERR_FILENO, {message, kept + what.size()});
}

void report_internal_error(const char* what) noexcept {
    write_all(STDERR_FILENO, name_in_reports());
    write_all(STDERR_FILENO, ": internal error: ");
    write_all(STDERR_FILENO, what);
    write_all(STDERR_FILENO, "\n");
}

}  // namespace kalmir::program_support

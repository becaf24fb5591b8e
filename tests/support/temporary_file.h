// SPDX-License-Identifier: MIT
// An unnamed temporary file for a test's output, and reading it back.
#pragma once

#include <unistd.h>
#include <cstdlib>
#include <string>

inline int temporary_file() {
    char name[] = "/tmp/kalmir_testXXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) unlink(name);
    return fd;
}

inline std::string file_bytes(int fd) {
    std::string bytes;
    char chunk[65536];
    off_t offset = 0;
    ssize_t n = 0;
    while ((n = pread(fd, chunk, sizeof chunk, offset)) > 0) {
        bytes.append(chunk, static_cast<std::size_t>(n));
        offset += n;
    }
    return bytes;
}

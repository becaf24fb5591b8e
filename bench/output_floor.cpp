// SPDX-License-Identifier: MIT
// The floor of a whole program run: writes a recorded output to standard
// output with the console stream's own pattern of write calls, and nothing
// else. The recording is mapped with its pages read in before the first write,
// so the timed process only writes.
//
// The stream hands on its buffer when 512 bytes are pending and at each end of
// line, so a block here ends after 512 bytes or just after a CR LF, whichever
// comes first (a CR LF split by a full block ends the next block at its LF).
// scripts/bench-programs checks with strace that the calls are the program's calls.
//
//   output_floor recorded-output-file
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t block_size = 512;  // the console stream's capacity

// The length of the block that starts at `at`: up to block_size bytes, cut
// just after the first LF that follows a CR (which may lie before `at`).
std::size_t block_at(const char* bytes, std::size_t size, std::size_t at) {
    const std::size_t limit = size - at < block_size ? size - at : block_size;
    const char* const start = bytes + at;
    const void* found = std::memchr(start, '\n', limit);
    while (found != nullptr) {
        const auto* lf = static_cast<const char*>(found);
        const std::size_t offset = static_cast<std::size_t>(lf - bytes);
        if (offset > 0 && bytes[offset - 1] == '\r') return static_cast<std::size_t>(lf - start) + 1;
        const std::size_t next = static_cast<std::size_t>(lf - start) + 1;
        found = std::memchr(start + next, '\n', limit - next);
    }
    return limit;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        (void)std::fputs("usage: output_floor recorded-output-file\n", stderr);
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    if (size == 0) return 0;
    void* const mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (mapped == MAP_FAILED) {
        std::perror(argv[1]);
        return 1;
    }
    const auto* const bytes = static_cast<const char*>(mapped);
    for (std::size_t at = 0; at < size;) {
        std::size_t block = block_at(bytes, size, at);
        while (block > 0) {  // a short write is continued, as the stream does
            const ssize_t n = write(STDOUT_FILENO, bytes + at, block);
            if (n <= 0) {
                std::perror("write");
                return 1;
            }
            at += static_cast<std::size_t>(n);
            block -= static_cast<std::size_t>(n);
        }
    }
    return 0;
}

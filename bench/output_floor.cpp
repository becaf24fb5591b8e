// The floor of a whole program run: reads a recorded output into memory and
// writes it to standard output in the 512-byte blocks the console stream uses.
//
//   output_floor recorded-output-file
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstddef>
#include <cstdio>
#include <vector>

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
    std::vector<char> bytes(static_cast<std::size_t>(status.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0) {
            std::perror(argv[1]);
            return 1;
        }
        got += static_cast<std::size_t>(n);
    }
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t block = bytes.size() - at < 512 ? bytes.size() - at : 512;
        const ssize_t n = write(STDOUT_FILENO, bytes.data() + at, block);
        if (n <= 0) {
            std::perror("write");
            return 1;
        }
        at += static_cast<std::size_t>(n);
    }
    return 0;
}

// SPDX-License-Identifier: MIT
// A consumer whose own namespace-scope object (early_writer.cpp) writes to
// the console before main and after it: every byte reaches standard output,
// in order, whichever way the objects and the library are linked:
//
//   early -42 0.5\r\npart, main\r\nlate\r\n
#include <kalmir/console/console_stream.h>

int main() {
    kalmir::console << "main" << kalmir::end_of_line;
    return kalmir::console.failed() ? 1 : 0;
}

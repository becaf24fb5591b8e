// SPDX-License-Identifier: MIT
// Reading the programs' positional command-line arguments: the programs'
// support, not part of the library.
#pragma once

#include <cstdint>

namespace kalmir::program_support {

// The text at a position of the argument vector; a position beyond the last
// argument reads as empty text.
const char* argument_at(int argc, char* const* argv, int position);

// The number rule: leading white space (space, \t, \n, \v, \f, \r) skipped,
// one optional sign, then decimal digits up to the first other character.
// No digits give 0. The value wraps modulo 2^32 and reads as signed 32-bit.
std::int32_t argument_number(const char* text);

// An argument held as a 16-bit integer keeps the low 16 bits, signed.
std::int16_t low_16_bits(std::int32_t value);

}  // namespace kalmir::program_support

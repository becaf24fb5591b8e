// SPDX-License-Identifier: MIT
// The generators' known answers: for each case of a table (a generator, its
// parameters, a start state and a count) what its draws give, as one line of
// text, the same on every build. tests/known_answers/generators.txt holds the
// lines a release promises; the unit test known_answers_test compares every
// build with it, and the tool known_answers (tools/) writes it, so that a
// deliberate change of a stream is one command and a reviewed diff.
//
// A line names the way of drawing and the case, then:
//   count=N       the draws made
//   first=, last= the first and the last value, as bit patterns: an extended
//                 value as its sign-and-exponent field and its 64-bit
//                 significand, x87 style ("4002:a000000000000000" is 10); a
//                 single-precision value as its 32 bits; a state as a number
//   digest=       FNV-1a 64 of every value's bit pattern, byte by byte,
//                 most significant byte first (the same on either byte order)
//   state=        shared_seed after the draws
#pragma once

#include <string>
#include <vector>

namespace kalmir::known_answers {

// Every line of the table, in its order.
std::vector<std::string> lines();

// What the file holds before the lines: why it exists and how it is written.
std::string header();

// The lines of tests/known_answers/fills64.txt, the fills of a span of double
// for the same cases, and that file's header.
std::vector<std::string> double_fill_lines();
std::string double_fill_header();

// The lines of tests/known_answers/philox.txt, the Philox source's raw values
// and unit draws, and that file's header.
std::vector<std::string> philox_lines();
std::string philox_header();

}  // namespace kalmir::known_answers

// SPDX-License-Identifier: MIT
// The engines' text forms: whole numbers as decimal digits and nothing else,
// whatever the stream's locale, read as strictly as they are written. Both
// engines and both replication engines write and read their states with
// these, so that every text form of the library follows one rule.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>

namespace kalmir::detail {

// The digits of value, padded after them with the fill to the stream's field
// width (a number's num_put would group them where the locale's numpunct
// says so); the width is reset to 0.
void write_digits(std::ostream& out, std::uint64_t value);

// The fields with one space between them, the field width not used.
void write_fields(std::ostream& out, std::span<const std::uint64_t> fields);

// Reads decimal digits into value, the stream's sentry already passed: true
// where at least one digit came, the number is at most `largest`, and the
// end of the input or white space (left to read) follows it. Stops at the
// first digit that makes the number too large.
bool read_digits(std::istream& in, std::uint64_t largest, std::uint64_t& value);

// Reads fields.size() numbers of at most `largest` each: white space before
// them where the stream skips it, white space between them. false, with
// failbit set, on any other text; what was read is not put back.
bool read_fields(std::istream& in, std::span<std::uint64_t> fields, std::uint64_t largest);

}  // namespace kalmir::detail

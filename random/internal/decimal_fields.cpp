// SPDX-License-Identifier: MIT
#include "random/internal/decimal_fields.h"

#include <charconv>
#include <istream>
#include <locale>
#include <ostream>

namespace kalmir::detail {

namespace {

// End of input is tested first, since it is no character for the locale's ctype to classify; it
// counts as not space, which ends the skipping loop in read_fields.
bool is_space(std::istream& in, std::istream::int_type next) {
    return !std::istream::traits_type::eq_int_type(next, std::istream::traits_type::eof()) &&
           std::use_facet<std::ctype<char>>(in.getloc())
               .is(std::ctype_base::space, std::istream::traits_type::to_char_type(next));
}

}  // namespace

void write_digits(std::ostream& out, std::uint64_t value) {
    // Twenty characters hold the largest 64-bit value, 18446744073709551615, so to_chars always
    // has room.
    char digits[20];
    const char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const std::streamsize size = end - digits;
    const std::streamsize width = out.width(0);
    out.write(digits, size);
    for (std::streamsize padded = size; padded < width; ++padded) out.put(out.fill());
}

void write_fields(std::ostream& out, std::span<const std::uint64_t> fields) {
    // Cleared first, or write_digits would pad the first field to a width the caller had set.
    out.width(0);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out.put(' ');
        write_digits(out, fields[i]);
    }
}

bool read_digits(std::istream& in, std::uint64_t largest, std::uint64_t& value) {
    value = 0;
    bool digits = false;
    for (;;) {
        // Peeking leaves the character that ends the number in the stream.
        const std::istream::int_type next = in.peek();
        if (std::istream::traits_type::eq_int_type(next, std::istream::traits_type::eof())) break;
        const char c = std::istream::traits_type::to_char_type(next);
        if (c < '0' || c > '9') {
            // The number must end the text or be followed by white space.
            if (!is_space(in, next)) return false;
            break;
        }
        in.get();
        digits = true;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so the product cannot wrap. With largest 25 and value 2,
        // digit 5 passes (20 / 10 = 2) and 6 does not (19 / 10 = 1). The unsigned subtraction
        // needs largest to be at least 9.
        if (value > (largest - digit) / 10) return false;  // value * 10 + digit > largest
        value = value * 10 + digit;
    }
    return digits;
}

bool read_fields(std::istream& in, std::span<std::uint64_t> fields, std::uint64_t largest) {
    const std::istream::sentry sentry(in);  // skips white space where the stream does
    if (!sentry) return false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // read_digits has already made sure that white space or the end follows the previous
        // number, so two fields cannot run together.
        if (i > 0) {
            while (is_space(in, in.peek())) in.get();
        }
        if (!read_digits(in, largest, fields[i])) {
            in.setstate(std::ios_base::failbit);
            return false;
        }
    }
    return true;
}

}  // namespace kalmir::detail

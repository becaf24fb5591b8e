// The exact texts of the console stream's numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

static_assert(std::numeric_limits<long double>::digits == 64,
              "the real-text rule computes in x87 extended precision: long double "
              "must have a 64-bit significand");

// A number's text, held in place; long enough for any integer or real text.
struct NumberText {
    char chars[32];
    std::size_t size = 0;

    std::string_view view() const { return {chars, size}; }
};

// "-" for a negative value, then the decimal digits of the magnitude.
NumberText integer_text(std::int32_t value);

// The real-text rule with six places: fixed notation from 0.0001 up to 2^24,
// scientific notation otherwise, rounded by the rule's own table and stripped
// of trailing zeros. A real that is not finite is written inf, -inf or nan.
NumberText real_text(long double value);

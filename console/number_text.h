// SPDX-License-Identifier: MIT
// The exact texts of the console stream's numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "../random/export.h"
#include "../random/precision.h"

namespace kalmir {

// A number's text, held in place; long enough for any integer or real text.
struct NumberText {
    char chars[32];
    std::size_t size = 0;

    std::string_view view() const { return {chars, size}; }
};

// "-" for a negative value, then the decimal digits of the magnitude.
KALMIR_EXPORT NumberText integer_text(std::int32_t value);

// The real-text rule with six places: fixed notation from 0.0001 up to 2^24,
// scientific notation otherwise, rounded by the rule's own table and stripped
// of trailing zeros. A real that is not finite is written inf, -inf or nan.
KALMIR_EXPORT NumberText real_text(extended value);

}  // namespace kalmir

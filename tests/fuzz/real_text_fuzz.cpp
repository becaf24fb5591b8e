// SPDX-License-Identifier: MIT
// Fuzzes the real-text rule: any float or double bit pattern (the first 4 or
// 8 bytes of the input), written as the console stream writes it, must give a
// text of the rule's form, in the notation the rule chooses, whose value lies
// as close to the input as the rule's rounding allows.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/number_text.h"

using namespace kalmir;

namespace {

[[noreturn]] void fail(const char* what, long double value, std::string_view text) {
    (void)std::fprintf(stderr, "real text of %La (%.21Lg) is \"%.*s\": %s\n", value, value,
                       static_cast<int>(text.size()), text.data(), what);
    std::abort();
}

bool all_digits(std::string_view s) {
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// 10^n, correctly rounded to extended precision.
long double power_of_ten(int n) {
    return std::strtold(("1e" + std::to_string(n)).c_str(), nullptr);
}

void check(long double value) {
    const NumberText text = real_text(value);
    const std::string_view s = text.view();

    if (std::isnan(value)) {  // whatever its sign
        if (s != "nan") fail("a NaN is written nan", value, s);
        return;
    }
    if (std::isinf(value)) {
        if (s != (value < 0 ? "-inf" : "inf")) fail("an infinity is written inf or -inf", value, s);
        return;
    }
    if (value == 0) {  // either sign
        if (s != "0") fail("zero is written 0", value, s);
        return;
    }

    const bool negative = value < 0;
    const long double a = negative ? -value : value;
    std::string_view body = s;
    if (negative) {
        if (body.empty() || body.front() != '-') fail("a negative value begins with -", value, s);
        body.remove_prefix(1);
    }

    // The form: digits, then optionally "." and 1 to 6 digits not ending in 0,
    // then, in scientific notation, "e", a sign and at least two digits.
    const std::size_t e = body.find('e');
    const bool scientific = e != std::string_view::npos;
    const std::string_view mantissa = body.substr(0, e);
    const std::size_t point = mantissa.find('.');
    const std::string_view integer = mantissa.substr(0, point);
    if (integer.empty() || !all_digits(integer)) fail("digits before the point", value, s);
    if (point != std::string_view::npos) {
        const std::string_view fraction = mantissa.substr(point + 1);
        if (fraction.empty() || fraction.size() > 6 || !all_digits(fraction)) {
            fail("1 to 6 digits after the point", value, s);
        }
        if (fraction.back() == '0') fail("trailing zeros stripped", value, s);
    }

    int exponent = 0;
    if (scientific) {
        if (integer.size() != 1 || integer[0] == '0') fail("one digit 1-9 before the point", value, s);
        const std::string_view part = body.substr(e + 1);
        if (part.empty() || (part[0] != '+' && part[0] != '-')) fail("a sign after e", value, s);
        const std::string_view digits = part.substr(1);
        if (digits.size() < 2 || digits.size() > 4 || !all_digits(digits)) {
            fail("two to four exponent digits", value, s);
        }
        if (digits.size() > 2 && digits[0] == '0') fail("no leading 0 beyond two digits", value, s);
        exponent = static_cast<int>(std::strtol(std::string(digits).c_str(), nullptr, 10));
        if (part[0] == '-') {
            if (exponent == 0) fail("no -00", value, s);
            exponent = -exponent;
        }
    } else if (integer.size() > 1 && integer[0] == '0') {
        fail("no leading zero before the point", value, s);
    }

    // The notation: fixed from 0.0001 up to but not including 2^24. 1e-4L is
    // the extended value nearest to 10^-4; no float or double lies between
    // the two, so the comparison is exact for every input here.
    const bool fixed_by_rule = a >= 1e-4L && a < 0x1p24L;
    if (fixed_by_rule == scientific) fail("the notation the rule chooses", value, s);

    // The value. The rule adds half a unit of the sixth place and then cuts
    // the digits, so the text lies within half a unit, either way (exactly
    // half at a tie, which may go either way). The unit is 1e-6 in fixed
    // notation and 10^(exponent - 6) in scientific notation.
    char* end = nullptr;
    const std::string body_text(body);
    const long double read_back = std::strtold(body_text.c_str(), &end);
    if (end != body_text.c_str() + body_text.size()) fail("a number throughout", value, s);
    const long double unit = scientific ? power_of_ten(exponent - 6) : 1e-6L;
    long double below = 0.5L * unit;
    long double above = below;

    // The rule's own quirk: where the exponent estimate (e2 * 2466 / 8192,
    // truncated toward zero) falls one short, as it can from 8 up, two digits
    // stand before the point when the half unit is added. In fixed notation
    // that is still half a unit of the sixth decimal place of the value. In
    // scientific notation (from 2^24 up) it is half a unit of the seventh
    // digit after the first, and the division by 10 that follows leaves that
    // digit to be cut: the text lies from 0.95 of a unit below the value (a
    // seventh digit of 9.5 cut) to 0.05 above it. The written exponent is
    // then one above the estimate. Otherwise that happens only when the
    // rounding carries into a new digit (a text of 1e+..., at most 0.05 of a
    // unit above the value), which the wider bound also covers.
    int binary_exponent = 0;
    std::frexp(a, &binary_exponent);  // a = f * 2^binary_exponent, 0.5 <= f < 1
    const int estimate = ((binary_exponent - 1) * 2466) / 8192;
    if (scientific && exponent == estimate + 1) {
        below = 0.95L * unit;
        above = 0.05L * unit;
    }

    // The extended-precision steps (the power of ten, the scaling, the digit
    // extraction) err by a few units of the 64th bit; 2^-55 of the value
    // allows for them, and is far below any unit of the sixth place.
    const long double slack = a * 0x1p-55L;
    const long double error = read_back - a;
    if (error < -(below + slack) || error > above + slack) fail("the value, within the rounding", value, s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= 8) {
        double d = 0;
        std::memcpy(&d, data, sizeof d);
        check(kalmir::widen(d));
    }
    if (size >= 4) {
        float f = 0;
        std::memcpy(&f, data, sizeof f);
        // The stream writes a float as the double of the same value, which
        // widens to the same extended value as the float.
        check(kalmir::widen(f));
    }
    return 0;
}

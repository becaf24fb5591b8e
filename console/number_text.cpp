// SPDX-License-Identifier: MIT
#include "console/number_text.h"

#include "console/internal/real_text_steps.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kalmir {

namespace {

// R[k] is the double nearest to 5 * 10^-(k+1); the rule adds it in extended
// precision, so the table keeps the double values, not long double literals.
constexpr double rounding[21] = {
    5e-1,  5e-2,  5e-3,  5e-4,  5e-5,  5e-6,  5e-7,  5e-8,  5e-9,  5e-10, 5e-11,
    5e-12, 5e-13, 5e-14, 5e-15, 5e-16, 5e-17, 5e-18, 5e-19, 5e-20, 5e-21,
};

constexpr int places = detail::real_text_places;

// 10^n by binary powering, each product rounded to extended precision.
extended power_of_ten(int n) {
    extended f = widen(1);
    extended b = widen(10);
    while (n != 0) {
        if (n % 2 != 0) {
            f = f * b;
            n = n - 1;
        } else {
            b = b * b;
            n = n / 2;
        }
    }
    return f;
}

class TextBuilder {
public:
    explicit TextBuilder(NumberText& text) : text_(text) {}
    void put(char c) { text_.chars[text_.size++] = c; }
    void put(std::string_view s) {
        for (const char c : s) put(c);
    }
    // Drops trailing zeros of the body, then a point left at its end.
    void strip_from(std::size_t body_start) {
        while (text_.size > body_start && text_.chars[text_.size - 1] == '0') --text_.size;
        if (text_.size > body_start && text_.chars[text_.size - 1] == '.') --text_.size;
    }

private:
    NumberText& text_;
};

}  // namespace

NumberText integer_text(std::int32_t value) {
    NumberText text;
    const auto result = std::to_chars(text.chars, text.chars + sizeof text.chars, value);
    text.size = static_cast<std::size_t>(result.ptr - text.chars);
    return text;
}

namespace detail {

ScaledReal scale_and_round(extended magnitude) {
    ScaledReal scaled;
    scaled.exponent = decimal_exponent_estimate(binary_exponent(magnitude));

    // Scaling to one digit before the point (or, where the estimate falls
    // short, two digits).
    scaled.digits = magnitude;
    if (scaled.exponent != 0) {
        const extended t = power_of_ten(std::abs(scaled.exponent));
        scaled.digits = scaled.exponent > 0 ? magnitude / t : magnitude * t;
    }
    // One step up suffices almost everywhere; for magnitudes just above 2^-877
    // and 2^-681 the estimate is two too large, and a single step would leave
    // a leading 0 and an exponent one too large.
    while (scaled.digits < widen(1)) {
        scaled.digits = scaled.digits * widen(10);
        scaled.exponent = scaled.exponent - 1;
    }

    // The notation is chosen before rounding.
    scaled.fixed = -4 <= scaled.exponent && scaled.exponent <= places;

    const int k = scaled.fixed ? scaled.exponent + places : places;
    scaled.digits = scaled.digits + widen(rounding[k]);
    if (scaled.digits >= widen(10)) {
        scaled.digits = scaled.digits / widen(10);
        scaled.exponent = scaled.exponent + 1;
    }
    return scaled;
}

}  // namespace detail

namespace {

// The digits of a scaled value, the first one at a time: each the integer
// part of what is left, which is then multiplied by 10.
class DigitSource {
public:
    explicit DigitSource(extended digits) : m_(digits) {}
    char next() {
        const int d = integer_part(m_);
        m_ = (m_ - widen(d)) * widen(10);
        return static_cast<char>('0' + d);
    }

private:
    extended m_;
};

// Fixed notation: the digits before the point (or 0), the point, zeros up to
// the first digit, then digits up to the sixth place; trailing zeros dropped.
void write_fixed(TextBuilder& out, std::size_t body_start, const detail::ScaledReal& scaled) {
    DigitSource digits(scaled.digits);
    int place = 0;
    if (scaled.exponent >= 0) {
        for (int i = 0; i <= scaled.exponent; ++i) out.put(digits.next());
    } else {
        out.put('0');
    }
    out.put('.');
    for (; place < -scaled.exponent - 1; ++place) out.put('0');
    for (; place < places; ++place) out.put(digits.next());
    out.strip_from(body_start);
}

// Scientific notation: one digit, the point and six more, trailing zeros
// dropped, then e, the exponent's sign and at least two of its digits.
void write_scientific(TextBuilder& out, std::size_t body_start, const detail::ScaledReal& scaled) {
    DigitSource digits(scaled.digits);
    out.put(digits.next());
    out.put('.');
    for (int place = 0; place < places; ++place) out.put(digits.next());
    out.strip_from(body_start);

    out.put('e');
    out.put(scaled.exponent < 0 ? '-' : '+');
    const int magnitude = std::abs(scaled.exponent);
    if (magnitude < 10) out.put('0');
    const NumberText exponent_digits = integer_text(magnitude);
    out.put(exponent_digits.view());
}

}  // namespace

NumberText real_text(extended value) {
    NumberText text;
    TextBuilder out(text);
    if (is_nan(value)) {
        out.put("nan");
        return text;
    }
    if (value == widen(0)) {  // either sign
        out.put('0');
        return text;
    }
    extended a = value;
    if (value < widen(0)) {
        out.put('-');
        a = -value;
    }
    if (is_inf(a)) {
        out.put("inf");
        return text;
    }

    const detail::ScaledReal scaled = detail::scale_and_round(a);
    if (scaled.fixed) {
        write_fixed(out, text.size, scaled);
    } else {
        write_scientific(out, text.size, scaled);
    }
    return text;
}

}  // namespace kalmir

#include "kalmir/console/number_text.h"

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

constexpr int places = 6;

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

    // Exponent estimate from the binary exponent, truncated toward zero.
    const int e2 = binary_exponent(a);
    int exponent = (e2 * 2466) / 8192;

    // Scaling to one digit before the point (or, where the estimate falls
    // short, two digits).
    extended m = a;
    if (exponent != 0) {
        const extended t = power_of_ten(std::abs(exponent));
        m = exponent > 0 ? a / t : a * t;
    }
    // One step up suffices almost everywhere; for magnitudes just above 2^-877
    // and 2^-681 the estimate is two too large, and a single step would leave
    // a leading 0 and an exponent one too large.
    while (m < widen(1)) {
        m = m * widen(10);
        exponent = exponent - 1;
    }

    // The notation is chosen before rounding.
    const bool fixed = -4 <= exponent && exponent <= places;

    const int k = fixed ? exponent + places : places;
    m = m + widen(rounding[k]);
    if (m >= widen(10)) {
        m = m / widen(10);
        exponent = exponent + 1;
    }

    auto extract_digit = [&m]() {
        const int d = integer_part(m);
        m = (m - widen(d)) * widen(10);
        return static_cast<char>('0' + d);
    };

    const std::size_t body_start = text.size;
    if (fixed) {
        int place = 0;
        if (exponent >= 0) {
            for (int i = 0; i <= exponent; ++i) out.put(extract_digit());
        } else {
            out.put('0');
        }
        out.put('.');
        for (; place < -exponent - 1; ++place) out.put('0');
        for (; place < places; ++place) out.put(extract_digit());
        out.strip_from(body_start);
        return text;
    }

    out.put(extract_digit());
    out.put('.');
    for (int place = 0; place < places; ++place) out.put(extract_digit());
    out.strip_from(body_start);

    out.put('e');
    out.put(exponent < 0 ? '-' : '+');
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out.put('0');
    const NumberText digits = integer_text(magnitude);
    out.put(digits.view());
    return text;
}

}  // namespace kalmir

// SPDX-License-Identifier: MIT
#include "random/lehmer_engine.h"

#include <istream>
#include <locale>
#include <ostream>
#include <stdexcept>
#include <string>

namespace kalmir {

namespace {

// a * b mod (2^31 - 1) for a, b from 1 to 2^31 - 2. The fold of
// remainder_of_lehmer_modulus holds for such products too: below 2^62, the
// two halves sum to less than 2 (2^31 - 1), and never to 2^31 - 1 itself, as
// the prime modulus divides neither factor.
std::uint32_t multiply_modulo(std::uint32_t a, std::uint32_t b) {
    return detail::remainder_of_lehmer_modulus(std::uint64_t{a} * b);
}

}  // namespace

void LehmerEngine::discard(unsigned long long count) noexcept {
    // n steps multiply the state by 7^(5n); the powers repeat with the period
    // 2^31 - 2, so the exponent is taken modulo it first.
    unsigned long long exponent = count % period;
    std::uint32_t power = 1;
    std::uint32_t square = lehmer_multiplier;
    while (exponent != 0) {
        if ((exponent & 1u) != 0) power = multiply_modulo(power, square);
        square = multiply_modulo(square, square);
        exponent >>= 1;
    }
    state_ = multiply_modulo(power, state_);
}

std::ostream& operator<<(std::ostream& out, const LehmerEngine& engine) {
    const std::ios_base::fmtflags flags = out.flags(std::ios_base::dec | std::ios_base::left);
    const char fill = out.fill(' ');
    out << engine.state();
    out.flags(flags);
    out.fill(fill);
    return out;
}

std::istream& operator>>(std::istream& in, LehmerEngine& engine) {
    const std::istream::sentry sentry(in);  // skips white space where the stream does
    if (!sentry) return in;
    const auto& ctype = std::use_facet<std::ctype<char>>(in.getloc());
    std::uint64_t value = 0;
    bool digits = false;
    bool fits = true;
    for (;;) {
        const std::istream::int_type next = in.peek();
        if (std::istream::traits_type::eq_int_type(next, std::istream::traits_type::eof())) break;
        const char c = std::istream::traits_type::to_char_type(next);
        if (c < '0' || c > '9') {
            // The number must end the text or be followed by white space.
            if (!ctype.is(std::ctype_base::space, c)) fits = false;
            break;
        }
        in.get();
        digits = true;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value >= lehmer_modulus) {
            fits = false;  // and stays too large: read no further
            break;
        }
    }
    if (!digits || !fits || value == 0) {
        in.setstate(std::ios_base::failbit);
        return in;
    }
    engine.seed(value);  // 1 to 2^31 - 2: kept as it is
    return in;
}

void seed_shared_state(std::uint64_t value) noexcept {
    RandomGenerator::shared_seed = LehmerEngine(value).state();
}

LehmerEngine replication_engine(std::uint64_t base_seed, std::uint64_t index, std::uint64_t stream_length) {
    if (stream_length == 0) {
        throw std::invalid_argument("kalmir::replication_engine: the stream length is 0");
    }
    // (index + 1) * stream_length <= period, without overflow.
    if (index >= LehmerEngine::period / stream_length) {
        throw std::out_of_range("kalmir::replication_engine: replication " + std::to_string(index) + " of " +
                                std::to_string(stream_length) +
                                " draws runs past the period of 2147483646 draws");
    }
    LehmerEngine engine(base_seed);
    engine.discard(index * stream_length);
    return engine;
}

}  // namespace kalmir

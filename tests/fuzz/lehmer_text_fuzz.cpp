// SPDX-License-Identifier: MIT
// Fuzzes the engine's text reader: any text read into a LehmerEngine must be
// accepted exactly when a plain reading of the text form accepts it, give the
// state that reading gives, leave the engine unchanged when refused, and what
// an accepted engine writes must read back to the same engine (the round
// trip), as must the same state read into std::minstd_rand0.
//
// The reference follows the form's words: white space (the C locale's six
// characters) skipped, then one or more decimal digits whose value is 1 to
// 2^31 - 2, then white space or the end of the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "random/lehmer_engine.h"

using namespace kalmir;

namespace {

bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The state the text gives, or 0 where the form refuses it.
std::uint64_t reference_state(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && is_white_space(text[i])) ++i;
    const std::size_t first_digit = i;
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (value >= lehmer_modulus) return 0;
    }
    if (i == first_digit) return 0;
    if (i < text.size() && !is_white_space(text[i])) return 0;
    return value;
}

[[noreturn]] void fail(const char* what, const std::string& text) {
    (void)std::fprintf(stderr, "%s, for the text \"%s\"\n", what, text.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    constexpr std::uint32_t before = 31337u;
    LehmerEngine engine(before);
    std::istringstream in(text);
    in >> engine;
    const std::uint64_t expected = reference_state(text);
    if (expected == 0) {
        if (!in.fail()) fail("the reader accepts what the form refuses", text);
        if (engine != LehmerEngine(before)) fail("a refused text changed the engine", text);
        return 0;
    }
    if (in.fail()) fail("the reader refuses a state", text);
    if (engine.state() != expected) fail("the reader gives another state than the form", text);

    std::ostringstream out;
    out << engine;
    std::istringstream back(out.str());
    LehmerEngine round_trip;
    back >> round_trip;
    if (back.fail() || round_trip != engine) fail("the written state does not read back", text);
    std::istringstream to_reference(out.str());
    std::minstd_rand0 reference;
    to_reference >> reference;
    if (reference() != engine()) fail("std::minstd_rand0 reads another state", text);
    return 0;
}

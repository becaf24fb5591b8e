// draws: writes the output of the library's generators as raw binary, for the
// figures (docs/make-figures) and for a standard test battery (dieharder's raw
// input, -g 200). A developer's tool, not a program of the system: it is not
// installed.
//
//   draws variates LETTER COUNT SECOND [P1 P2]
//       COUNT variates of VERTPROB's distribution LETTER (e, n, g, l) with
//       parameters P1, P2 (default 10 and 2), each as a little-endian IEEE
//       double (the extended-precision variate rounded to double, which is
//       exact for the unit draws and keeps the 2^-31 grid visible).
//   draws words SECOND [COUNT [BITS]]
//       COUNT 32-bit words (little-endian; 0 or none: until the reader
//       closes the pipe), each made of the high BITS bits (16, the default,
//       or 8) of 32 / BITS successive states, the first state in the highest
//       bits. A state lies in [1, 2^31 - 2], so its high 16 bits (state >> 15)
//       are as near uniform on [0, 2^16) as 31 bits allow; the split uses only
//       whole bit fields and never pads the missing 32nd bit. With 8 bits a
//       word spans four states, so that a test of neighbouring bits sees less
//       of the relation between one state and the next.
//
// SECOND is a clock reading in seconds since 1970, turned into the starting
// state as at the programs' start-up, so that a second gives the same draws
// here as in VERTPROB or FITKLASS with the clock stopped there.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

// All use of the library is in this block.
#include "kalmir/random/distribution_generators.h"
#include "kalmir/random/random_generator.h"

namespace {

using namespace kalmir;

void seed_from_second(long long second) {
    RandomGenerator::shared_seed = seed_for_clock(static_cast<std::time_t>(second));
}

// VERTPROB's generator for a letter, with its parameters as 16-bit integers.
std::unique_ptr<RandomGenerator> generator_for(char letter, std::int16_t p1, std::int16_t p2) {
    const auto first = static_cast<float>(p1);
    const auto second = static_cast<float>(p2);
    switch (letter) {
    case 'e': return std::make_unique<ExponentialGenerator>(first);
    case 'n': return std::make_unique<NormalGenerator>(first, second);
    case 'g': return std::make_unique<UniformGenerator>(first, second);
    case 'l': return std::make_unique<ErlangGenerator>(first, p2);
    default: return nullptr;
    }
}

// The next state of the shared source.
std::uint32_t next_state(RandomGenerator& source) {
    static_cast<void>(source.unit_draw());
    return RandomGenerator::shared_seed;
}

// End of the library block.

int usage() {
    constexpr char text[] =
        "usage: draws variates e|n|g|l COUNT SECOND [P1 P2]\n"
        "       draws words SECOND [COUNT [8|16]]\n";
    if (std::fputs(text, stderr) == EOF) return 74;
    return 64;
}

template <typename T>
bool write_all(const std::vector<T>& buffer, std::size_t n) {
    return std::fwrite(buffer.data(), sizeof(T), n, stdout) == n;
}

int write_variates(char letter, long long count, long long second, std::int16_t p1, std::int16_t p2) {
    auto generator = generator_for(letter, p1, p2);
    if (!generator || count < 0) return usage();
    seed_from_second(second);
    std::vector<double> buffer(1u << 16);
    while (count > 0) {
        const auto n = static_cast<std::size_t>(std::min(count, static_cast<long long>(buffer.size())));
        for (std::size_t i = 0; i < n; ++i) buffer[i] = static_cast<double>(generator->next());
        if (!write_all(buffer, n)) return 2;
        count -= static_cast<long long>(n);
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
}

int write_words(long long second, long long count, int bits) {
    UniformGenerator source;
    seed_from_second(second);
    std::vector<std::uint32_t> buffer(1u << 16);
    const bool endless = count <= 0;
    while (endless || count > 0) {
        const std::size_t n =
            endless ? buffer.size()
                    : static_cast<std::size_t>(std::min(count, static_cast<long long>(buffer.size())));
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t word = 0;
            for (int part = 0; part < 32 / bits; ++part) {
                word = word << bits | next_state(source) >> (31 - bits);
            }
            buffer[i] = word;
        }
        if (!write_all(buffer, n)) return 2;  // also the end of an endless run
        if (!endless) count -= static_cast<long long>(n);
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
}

// A whole decimal argument within [low, high], or nothing.
std::optional<long long> number(const char* text, long long low, long long high) {
    long long value = 0;
    const char* const end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc{} || stop != end || *text == '\0' || value < low || value > high) return {};
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr long long seconds = (1LL << 32) - 1;
    const std::vector<const char*> arguments(argv + 1, argv + argc);
    if (arguments.size() >= 4 && arguments.size() != 5 && arguments.size() <= 6 &&
        std::strcmp(arguments[0], "variates") == 0) {
        const auto count = number(arguments[2], 0, std::numeric_limits<long long>::max());
        const auto second = number(arguments[3], 0, seconds);
        const auto p1 = arguments.size() == 6 ? number(arguments[4], INT16_MIN, INT16_MAX) : 10;
        const auto p2 = arguments.size() == 6 ? number(arguments[5], INT16_MIN, INT16_MAX) : 2;
        if (!count || !second || !p1 || !p2 || std::strlen(arguments[1]) != 1) return usage();
        return write_variates(arguments[1][0], *count, *second, static_cast<std::int16_t>(*p1),
                              static_cast<std::int16_t>(*p2));
    }
    if (arguments.size() >= 2 && arguments.size() <= 4 && std::strcmp(arguments[0], "words") == 0) {
        const auto second = number(arguments[1], 0, seconds);
        const auto count =
            arguments.size() >= 3 ? number(arguments[2], 0, std::numeric_limits<long long>::max()) : 0;
        const auto bits = arguments.size() == 4 ? number(arguments[3], 8, 16) : 16;
        if (!second || !count || !bits || (*bits != 8 && *bits != 16)) return usage();
        return write_words(*second, *count, static_cast<int>(*bits));
    }
    return usage();
}

// SPDX-License-Identifier: MIT
// draws: writes the output of the library's generators as raw binary, for the
// figures (scripts/make-figures) and for a standard test battery (dieharder's raw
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
//   draws sums LETTER SECOND P1 P2 N...
//       Draws max(N) variates as VERTPROB does (each rounded to single
//       precision) and, at each count N (ascending), writes one text line:
//       N, then the mean and the empirical variance as VERTPROB prints them
//       (single-precision sums, the variance about CENTRE divided by N - 1),
//       then the same from the same draws summed in double precision: the
//       mean, the variance about CENTRE divided by N - 1 and divided by N.
//       CENTRE is VERTPROB's theoretical mean: P1, or (P1 + P2) / 2 for g.
//   draws period LETTER FIRST LAST P1 P2 [T...]
//       For every state s from FIRST to LAST (within [1, 2^31 - 2]), the
//       variate drawn with the shared state set to s: so FIRST 1 LAST
//       2147483646 meets every pair of successive draws as the start of a
//       variate. Writes the smallest and the largest variate and the states
//       that give them, the largest |variate - P1|, the smallest and largest
//       value in single precision with how many variates round to each, and
//       for each T how many variates exceed it.
//   draws lehmer-words MULTIPLIER MODULUS SEED [COUNT [BITS]]
//       As words, for another Lehmer source x' = MULTIPLIER x mod MODULUS
//       (a prime below 2^63, not the library's): each word of the high BITS
//       bits (of the modulus's bit length) of 32 / BITS successive states.
//       With 16807, 2^31 - 1 and the state of a clock second it gives the
//       same words as `words`; a comparison with other multipliers and
//       moduli, not a source for anything else.
//   draws means LETTER N FIRST COUNT [P1 P2]
//       For each of the COUNT clock seconds FIRST, FIRST + 1, ..., the mean
//       of the first N variates of that second (the extended-precision
//       variates summed in double precision), as little-endian doubles: what
//       runs started at neighbouring seconds share.
//   draws cost LETTER COUNT SECOND [P1 P2]
//       Draws COUNT variates and writes how many unit draws they took, as
//       the text line "variates COUNT unit-draws D".
//   draws engine SEED INDEX LENGTH COUNT
//       The first COUNT states of replication_engine(SEED, INDEX, LENGTH), one
//       decimal state a line (replication INDEX 0 is LehmerEngine(SEED)).
//   draws planes FIRST COUNT X...
//       For each integer vector X (its components joined by commas, as
//       -16807,1) with X . (1, 16807, 16807^2, ...) = 0 modulo 2^31 - 1, and
//       each of the COUNT points of successive states that start at the
//       positions FIRST, FIRST + 1, ... of the cycle (position 0 is state 1):
//       the hyperplane c = X . point / (2^31 - 1), an integer, that holds the
//       point. Writes, for each X, the line "planes X", then the values of c
//       met, in ascending order, on one line.
//   draws positions
//       For each clock second read from standard input (decimal, one a
//       line), its starting state's position on the cycle: the d with
//       LehmerEngine(state) - LehmerEngine(1) = d, one a line. Runs at two
//       seconds share draws where their positions lie closer than their
//       draws.
//   draws units lehmer|philox SEED COUNT
//       COUNT unit draws of the source, each as a little-endian double: a
//       UniformGenerator(0, 1) filled from LehmerEngine(SEED) or from
//       PhiloxEngine(SEED), the same generator's arithmetic on either source
//       (exact in double for the Lehmer source's 31 bits, the Philox unit
//       draw's 63 rounded to 53): the points of a test of both sources.
//
// SECOND is a clock reading in seconds since 1970, turned into the starting
// state as at the programs' start-up, so that a second gives the same draws
// here as in VERTPROB or FITKLASS with the clock stopped there.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

// All use of the library is in this block.
#include "random/distribution_generators.h"
#include "random/internal/uint128.h"
#include "random/lehmer_engine.h"
#include "random/philox_engine.h"
#include "random/random_generator.h"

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

// The draws from LehmerEngine(1) to the starting state of a clock second.
std::uint64_t position_of_second(long long second) {
    return LehmerEngine(seed_for_clock(static_cast<std::time_t>(second))) - LehmerEngine(1);
}

// End of the library block.

int usage() {
    constexpr char text[] =
        "usage: draws variates e|n|g|l COUNT SECOND [P1 P2]\n"
        "       draws words SECOND [COUNT [8|16]]\n"
        "       draws sums e|n|g|l SECOND P1 P2 N...\n"
        "       draws period e|n|g|l FIRST LAST P1 P2 [T...]\n"
        "       draws lehmer-words MULTIPLIER MODULUS SEED [COUNT [8|16]]\n"
        "       draws means e|n|g|l N FIRST COUNT [P1 P2]\n"
        "       draws cost e|n|g|l COUNT SECOND [P1 P2]\n"
        "       draws engine SEED INDEX LENGTH COUNT\n"
        "       draws planes FIRST COUNT X...\n"
        "       draws positions <SECONDS\n"
        "       draws units lehmer|philox SEED COUNT\n";
    if (std::fputs(text, stderr) == EOF) return 74;
    return 64;
}

template <typename T>
bool write_all(const std::vector<T>& buffer, std::size_t n) {
    return std::fwrite(buffer.data(), sizeof(T), n, stdout) == n;
}

// COUNT unit draws of a UniformGenerator(0, 1) filled from the engine.
template <class Engine>
int write_units(Engine engine, long long count) {
    UniformGenerator unit(0.0f, 1.0f);
    std::vector<double> buffer(1u << 16);
    while (count > 0) {
        const auto n = static_cast<std::size_t>(std::min(count, static_cast<long long>(buffer.size())));
        unit.fill(engine, std::span<double>(buffer.data(), n));
        if (!write_all(buffer, n)) return 2;
        count -= static_cast<long long>(n);
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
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

// Writes count 32-bit words (endless for a count of 0 or less), each packed
// from the top `bits` bits that successive calls of top_bits give.
template <class TopBits>
int write_packed_words(long long count, int bits, TopBits top_bits) {
    std::vector<std::uint32_t> buffer(1u << 16);
    const bool endless = count <= 0;
    while (endless || count > 0) {
        const std::size_t n =
            endless ? buffer.size()
                    : static_cast<std::size_t>(std::min(count, static_cast<long long>(buffer.size())));
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t word = 0;
            for (int part = 0; part < 32 / bits; ++part) word = word << bits | top_bits();
            buffer[i] = word;
        }
        if (!write_all(buffer, n)) return 2;  // also the end of an endless run
        if (!endless) count -= static_cast<long long>(n);
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
}

int write_words(long long second, long long count, int bits) {
    UniformGenerator source;
    seed_from_second(second);
    return write_packed_words(count, bits, [&] { return next_state(source) >> (31 - bits); });
}

// VERTPROB's theoretical mean, about which it sums the squared deviations.
float centre_for(char letter, std::int16_t p1, std::int16_t p2) {
    if (letter == 'g') return to_single(widen(p1 + p2) / widen(2));
    return static_cast<float>(p1);
}

int write_sums(char letter, long long second, std::int16_t p1, std::int16_t p2,
               const std::vector<long long>& at) {
    auto generator = generator_for(letter, p1, p2);
    if (!generator || at.empty() || !std::is_sorted(at.begin(), at.end()) || at.front() < 2) return usage();
    seed_from_second(second);
    const extended centre = widen(centre_for(letter, p1, p2));
    const double centre_double = to_double(centre);
    // The single-precision sums as VERTPROB forms them, step by step.
    float sum = 0.0f;
    float square_sum = 0.0f;
    double sum_double = 0.0;
    double square_sum_double = 0.0;
    long long drawn = 0;
    for (const long long n : at) {
        for (; drawn < n; ++drawn) {
            const float x = to_single(generator->next());
            const extended deviation = widen(x) - centre;
            square_sum = add_to_single(square_sum, deviation * deviation);
            sum = add_to_single(sum, widen(x));
            const double d = to_double(widen(x)) - centre_double;
            square_sum_double += d * d;
            sum_double += to_double(widen(x));
        }
        const float mean = to_single(widen(sum) / widen(static_cast<std::int32_t>(n)));
        const float variance = to_single(widen(square_sum) / widen(static_cast<std::int32_t>(n - 1)));
        if (std::printf("%lld %.9g %.9g %.17g %.17g %.17g\n", n, static_cast<double>(mean),
                        static_cast<double>(variance), sum_double / static_cast<double>(n),
                        square_sum_double / static_cast<double>(n - 1),
                        square_sum_double / static_cast<double>(n)) < 0) {
            return 2;
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
}

int write_period(char letter, long long first, long long last, std::int16_t p1, std::int16_t p2,
                 const std::vector<double>& thresholds) {
    auto generator = generator_for(letter, p1, p2);
    if (!generator || first < 1 || last < first || last > lehmer_modulus - 1LL) return usage();
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    double widest = 0.0;
    long long low_state = 0;
    long long high_state = 0;
    float single_low = std::numeric_limits<float>::infinity();
    float single_high = -single_low;
    long long at_single_low = 0;
    long long at_single_high = 0;
    std::vector<long long> above(thresholds.size(), 0);
    const double centre = static_cast<double>(p1);
    for (long long s = first; s <= last; ++s) {
        RandomGenerator::shared_seed = static_cast<std::uint32_t>(s);
        const extended value = generator->next();
        const double x = to_double(value);
        const float single = to_single(value);
        if (x < low) low = x, low_state = s;
        if (x > high) high = x, high_state = s;
        widest = std::max(widest, std::abs(x - centre));
        if (single < single_low) single_low = single, at_single_low = 0;
        if (single == single_low) ++at_single_low;
        if (single > single_high) single_high = single, at_single_high = 0;
        if (single == single_high) ++at_single_high;
        for (std::size_t i = 0; i < thresholds.size(); ++i) above[i] += x > thresholds[i];
    }
    if (std::printf("states %lld %lld\nlowest %.17g %lld\nhighest %.17g %lld\nwidest %.17g\n"
                    "single_lowest %.9g %lld\nsingle_highest %.9g %lld\n",
                    first, last, low, low_state, high, high_state, widest, static_cast<double>(single_low),
                    at_single_low, static_cast<double>(single_high), at_single_high) < 0) {
        return 2;
    }
    for (std::size_t i = 0; i < thresholds.size(); ++i) {
        if (std::printf("above %.17g %lld\n", thresholds[i], above[i]) < 0) return 2;
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
}

// Products of two states below 2^63 need 126 bits: the library's exact
// 128-bit integer, which also builds on 32-bit targets.
std::uint64_t multiply_modulo(std::uint64_t a, std::uint64_t b, std::uint64_t modulus) {
    const kalmir::detail::Uint128 product = kalmir::detail::multiply(a, b);
    std::uint64_t remainder = 0;
    kalmir::detail::divide(kalmir::detail::Uint128{product.high % modulus, product.low}, modulus, remainder);
    return remainder;
}

int write_lehmer_words(unsigned long long multiplier, unsigned long long modulus, unsigned long long seed,
                       long long count, int bits) {
    if (modulus < 3 || multiplier < 2 || multiplier >= modulus || seed % modulus == 0) return usage();
    const int width = 64 - __builtin_clzll(modulus);
    if (width <= bits) return usage();
    unsigned long long state = seed % modulus;
    return write_packed_words(count, bits, [&] {
        state = multiply_modulo(state, multiplier, modulus);
        return static_cast<std::uint32_t>(state >> (width - bits));
    });
}

int write_means(char letter, long long n, long long first, long long count, std::int16_t p1,
                std::int16_t p2) {
    auto generator = generator_for(letter, p1, p2);
    if (!generator || n < 1 || count < 0) return usage();
    std::vector<double> buffer(1u << 12);
    std::size_t filled = 0;
    for (long long s = first; s < first + count; ++s) {
        seed_from_second(s);
        double sum = 0.0;
        for (long long i = 0; i < n; ++i) sum += to_double(generator->next());
        buffer[filled++] = sum / static_cast<double>(n);
        if (filled == buffer.size() || s + 1 == first + count) {
            if (!write_all(buffer, filled)) return 2;
            filled = 0;
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
}

int write_cost(char letter, long long count, long long second, std::int16_t p1, std::int16_t p2) {
    auto generator = generator_for(letter, p1, p2);
    if (!generator || count < 0) return usage();
    seed_from_second(second);
    const std::uint32_t start = RandomGenerator::shared_seed;
    for (long long i = 0; i < count; ++i) static_cast<void>(generator->next());
    const std::uint32_t end = RandomGenerator::shared_seed;
    // The steps from the first state to the last, counted again one by one.
    RandomGenerator::shared_seed = start;
    long long steps = 0;
    while (RandomGenerator::shared_seed != end) {
        static_cast<void>(generator->unit_draw());
        ++steps;
    }
    if (std::printf("variates %lld unit-draws %lld\n", count, steps) < 0) return 2;
    return std::fflush(stdout) == 0 ? 0 : 2;
}

int write_engine(unsigned long long seed, unsigned long long index, unsigned long long length,
                 long long count) {
    try {
        LehmerEngine engine = replication_engine(seed, index, length);
        for (long long i = 0; i < count; ++i) {
            if (std::printf("%lu\n", static_cast<unsigned long>(engine())) < 0) return 2;
        }
    } catch (const std::exception& error) {
        if (std::fprintf(stderr, "draws: %s\n", error.what()) < 0) return 74;
        return 65;
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
}

int write_positions(long long largest) {
    long long second = 0;
    while (std::scanf("%lld", &second) == 1) {
        if (second < 0 || second > largest) return usage();
        if (std::printf("%llu\n", static_cast<unsigned long long>(position_of_second(second))) < 0) return 2;
    }
    if (!std::feof(stdin)) return usage();
    return std::fflush(stdout) == 0 ? 0 : 2;
}

// An integer vector written as its components joined by commas.
std::optional<std::vector<long long>> vector_of(const char* text) {
    std::vector<long long> components;
    const char* const end = text + std::strlen(text);
    while (true) {
        long long value = 0;
        const auto [stop, error] = std::from_chars(text, end, value);
        if (error != std::errc{} || value < -(1LL << 20) || value > (1LL << 20)) return {};
        components.push_back(value);
        if (stop == end) break;
        if (*stop != ',') return {};
        text = stop + 1;
    }
    if (components.size() < 2 || components.size() > 8) return {};
    return components;
}

int write_planes(unsigned long long first, unsigned long long count,
                 const std::vector<std::vector<long long>>& vectors) {
    constexpr std::size_t widest = 8;
    if (first >= LehmerEngine::period || count > LehmerEngine::period - first) return usage();
    // The hyperplane of a point lies strictly between minus the sum of the
    // negative components and the sum of the positive ones.
    std::vector<long long> lowest;
    std::vector<std::vector<bool>> met;
    for (const auto& x : vectors) {
        long long negative = 0;
        long long positive = 0;
        for (const long long c : x) (c < 0 ? negative : positive) += c < 0 ? -c : c;
        lowest.push_back(-negative);
        met.emplace_back(static_cast<std::size_t>(negative + positive + 1), false);
    }
    LehmerEngine engine(1);
    engine.discard(first);
    std::vector<long long> window(widest);  // the states of one point, oldest first
    window[0] = engine.state();
    for (std::size_t i = 1; i < widest; ++i) window[i] = engine();
    for (unsigned long long n = 0; n < count; ++n) {
        for (std::size_t v = 0; v < vectors.size(); ++v) {
            long long product = 0;
            for (std::size_t i = 0; i < vectors[v].size(); ++i) product += vectors[v][i] * window[i];
            if (product % lehmer_modulus != 0) return usage();  // not a vector of the lattice
            const long long plane = product / lehmer_modulus;
            met[v][static_cast<std::size_t>(plane - lowest[v])] = true;
        }
        std::rotate(window.begin(), window.begin() + 1, window.end());
        window[widest - 1] = engine();
    }
    for (std::size_t v = 0; v < vectors.size(); ++v) {
        std::string line = "planes";
        for (std::size_t i = 0; i < vectors[v].size(); ++i) {
            line += i == 0 ? ' ' : ',';
            line += std::to_string(vectors[v][i]);
        }
        line += "\n";
        for (std::size_t k = 0; k < met[v].size(); ++k) {
            if (met[v][k]) line += std::to_string(lowest[v] + static_cast<long long>(k)) + " ";
        }
        if (std::printf("%s\n", line.c_str()) < 0) return 2;
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
}

// A decimal number with a fraction, for the thresholds.
std::optional<double> real_number(const char* text) {
    double value = 0.0;
    const char* const end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc{} || stop != end || *text == '\0') return {};
    return value;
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
    if (arguments.size() >= 6 && std::strcmp(arguments[0], "sums") == 0) {
        const auto second = number(arguments[2], 0, seconds);
        const auto p1 = number(arguments[3], INT16_MIN, INT16_MAX);
        const auto p2 = number(arguments[4], INT16_MIN, INT16_MAX);
        std::vector<long long> at;
        for (std::size_t i = 5; i < arguments.size(); ++i) {
            const auto n = number(arguments[i], 2, INT32_MAX);
            if (!n) return usage();
            at.push_back(*n);
        }
        if (!second || !p1 || !p2 || std::strlen(arguments[1]) != 1) return usage();
        return write_sums(arguments[1][0], *second, static_cast<std::int16_t>(*p1),
                          static_cast<std::int16_t>(*p2), at);
    }
    if (arguments.size() >= 6 && std::strcmp(arguments[0], "period") == 0) {
        const auto first = number(arguments[2], 1, lehmer_modulus - 1LL);
        const auto last = number(arguments[3], 1, lehmer_modulus - 1LL);
        const auto p1 = number(arguments[4], INT16_MIN, INT16_MAX);
        const auto p2 = number(arguments[5], INT16_MIN, INT16_MAX);
        std::vector<double> thresholds;
        for (std::size_t i = 6; i < arguments.size(); ++i) {
            const auto t = real_number(arguments[i]);
            if (!t) return usage();
            thresholds.push_back(*t);
        }
        if (!first || !last || !p1 || !p2 || std::strlen(arguments[1]) != 1) return usage();
        return write_period(arguments[1][0], *first, *last, static_cast<std::int16_t>(*p1),
                            static_cast<std::int16_t>(*p2), thresholds);
    }
    if (arguments.size() >= 4 && arguments.size() <= 6 && std::strcmp(arguments[0], "lehmer-words") == 0) {
        constexpr long long largest = std::numeric_limits<long long>::max();
        const auto multiplier = number(arguments[1], 2, largest);
        const auto modulus = number(arguments[2], 3, largest);
        const auto seed = number(arguments[3], 1, largest);
        const auto count = arguments.size() >= 5 ? number(arguments[4], 0, largest) : 0;
        const auto bits = arguments.size() == 6 ? number(arguments[5], 8, 16) : 16;
        if (!multiplier || !modulus || !seed || !count || !bits || (*bits != 8 && *bits != 16))
            return usage();
        return write_lehmer_words(static_cast<unsigned long long>(*multiplier),
                                  static_cast<unsigned long long>(*modulus),
                                  static_cast<unsigned long long>(*seed), *count, static_cast<int>(*bits));
    }
    if ((arguments.size() == 5 || arguments.size() == 7) && std::strcmp(arguments[0], "means") == 0) {
        const auto n = number(arguments[2], 1, std::numeric_limits<long long>::max());
        const auto first = number(arguments[3], 0, seconds);
        const auto count = number(arguments[4], 0, seconds + 1);
        const auto p1 = arguments.size() == 7 ? number(arguments[5], INT16_MIN, INT16_MAX) : 10;
        const auto p2 = arguments.size() == 7 ? number(arguments[6], INT16_MIN, INT16_MAX) : 2;
        if (!n || !first || !count || !p1 || !p2 || std::strlen(arguments[1]) != 1 ||
            *first + *count > seconds + 1)
            return usage();
        return write_means(arguments[1][0], *n, *first, *count, static_cast<std::int16_t>(*p1),
                           static_cast<std::int16_t>(*p2));
    }
    if ((arguments.size() == 4 || arguments.size() == 6) && std::strcmp(arguments[0], "cost") == 0) {
        const auto count = number(arguments[2], 0, std::numeric_limits<long long>::max());
        const auto second = number(arguments[3], 0, seconds);
        const auto p1 = arguments.size() == 6 ? number(arguments[4], INT16_MIN, INT16_MAX) : 10;
        const auto p2 = arguments.size() == 6 ? number(arguments[5], INT16_MIN, INT16_MAX) : 2;
        if (!count || !second || !p1 || !p2 || std::strlen(arguments[1]) != 1) return usage();
        return write_cost(arguments[1][0], *count, *second, static_cast<std::int16_t>(*p1),
                          static_cast<std::int16_t>(*p2));
    }
    if (arguments.size() == 5 && std::strcmp(arguments[0], "engine") == 0) {
        constexpr long long largest = std::numeric_limits<long long>::max();
        const auto seed = number(arguments[1], 0, largest);
        const auto index = number(arguments[2], 0, largest);
        const auto length = number(arguments[3], 0, largest);
        const auto count = number(arguments[4], 0, largest);
        if (!seed || !index || !length || !count) return usage();
        return write_engine(static_cast<unsigned long long>(*seed), static_cast<unsigned long long>(*index),
                            static_cast<unsigned long long>(*length), *count);
    }
    if (arguments.size() >= 4 && std::strcmp(arguments[0], "planes") == 0) {
        constexpr long long largest = std::numeric_limits<long long>::max();
        const auto first = number(arguments[1], 0, largest);
        const auto count = number(arguments[2], 0, largest);
        std::vector<std::vector<long long>> vectors;
        for (std::size_t i = 3; i < arguments.size(); ++i) {
            auto x = vector_of(arguments[i]);
            if (!x) return usage();
            vectors.push_back(std::move(*x));
        }
        if (!first || !count) return usage();
        return write_planes(static_cast<unsigned long long>(*first), static_cast<unsigned long long>(*count),
                            vectors);
    }
    if (arguments.size() == 1 && std::strcmp(arguments[0], "positions") == 0) return write_positions(seconds);
    if (arguments.size() == 4 && std::strcmp(arguments[0], "units") == 0) {
        constexpr long long largest = std::numeric_limits<long long>::max();
        const auto seed = number(arguments[2], 0, largest);
        const auto count = number(arguments[3], 0, largest);
        if (!seed || !count) return usage();
        const auto engine_seed = static_cast<unsigned long long>(*seed);
        if (std::strcmp(arguments[1], "lehmer") == 0) return write_units(LehmerEngine(engine_seed), *count);
        if (std::strcmp(arguments[1], "philox") == 0) return write_units(PhiloxEngine(engine_seed), *count);
        return usage();
    }
    return usage();
}

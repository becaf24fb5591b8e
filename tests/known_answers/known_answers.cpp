// SPDX-License-Identifier: MIT
#include "tests/known_answers/known_answers.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "random/distribution_generators.h"
#include "random/philox_engine.h"
#include "random/precision.h"
#include "random/random_generator.h"
#include "random/shared_seed_engine.h"

namespace kalmir::known_answers {

namespace {

// An extended value's two fields, as the x87 stores them.
struct ExtendedBits {
    std::uint16_t sign_exponent;
    std::uint64_t significand;
};

ExtendedBits bits_of(extended value) {
#if KALMIR_EXTENDED_IN_SOFTWARE
    return {value.sign_exponent(), value.significand()};
#else
    // The hardware type is the x87's, so the machine is x86 and little-endian:
    // the significand in the first eight bytes, sign and exponent in the two
    // after them, the rest padding.
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    ExtendedBits bits{};
    std::memcpy(&bits.significand, bytes, sizeof bits.significand);
    std::memcpy(&bits.sign_exponent, bytes + 8, sizeof bits.sign_exponent);
    return bits;
#endif
}

// FNV-1a, 64 bits, fed each value's bytes from the most significant down.
class Digest {
public:
    void add(std::uint64_t value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) {
            hash_ ^= (value >> (8 * i)) & 0xFFu;
            hash_ *= 0x100000001B3u;
        }
    }
    void add(extended value) {
        const ExtendedBits bits = bits_of(value);
        add(bits.sign_exponent, 2);
        add(bits.significand, 8);
    }
    void add(float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        add(bits, 4);
    }
    void add(double value) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        add(bits, 8);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325u;
};

std::string text_of(extended value) {
    const ExtendedBits bits = bits_of(value);
    char text[32];
    (void)std::snprintf(text, sizeof text, "%04" PRIx16 ":%016" PRIx64, bits.sign_exponent, bits.significand);
    return text;
}

std::string text_of(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char text[16];
    (void)std::snprintf(text, sizeof text, "%08" PRIx32, bits);
    return text;
}

std::string text_of(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char text[24];
    (void)std::snprintf(text, sizeof text, "%016" PRIx64, bits);
    return text;
}

std::string text_of(std::uint32_t state) {
    return std::to_string(state);
}

std::string hex_of(std::uint64_t value) {
    char text[24];
    (void)std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// The line's fields after the name: count, first, last, digest and the state
// the draws leave, from `count` values that draw(i) gives.
template <typename Value>
std::string line(const std::string& name, std::uint32_t seed, std::size_t count,
                 const std::function<Value(std::size_t)>& draw) {
    RandomGenerator::shared_seed = seed;
    Digest digest;
    std::string first;
    std::string last;
    for (std::size_t i = 0; i < count; ++i) {
        const Value value = draw(i);
        if constexpr (std::is_same_v<Value, std::uint32_t>) {
            digest.add(value, 4);
        } else {
            digest.add(value);
        }
        if (i == 0) first = text_of(value);
        if (i + 1 == count) last = text_of(value);
    }
    return name + " seed=" + std::to_string(seed) + " count=" + std::to_string(count) + " first=" + first +
           " last=" + last + " digest=" + hex_of(digest.value()) +
           " state=" + std::to_string(RandomGenerator::shared_seed);
}

// The values of one fill of `count` variates: the values of successive next()
// calls rounded to the span's type, by the generator's public fill.
template <typename Value, typename Generator>
std::string fill_line(const std::string& name, std::uint32_t seed, std::size_t count, Generator& generator) {
    std::vector<Value> values;
    return line<Value>(name, seed, count, [&](std::size_t i) {
        if (i == 0) {
            values.resize(count);
            generator.fill(std::span<Value>(values));
        }
        return values[i];
    });
}

// The lines of both files: `out` the generators' (the float fill's line,
// "fill ...", beside next()'s), `doubles` the double fills' ("fill64 ...").
struct Table {
    std::vector<std::string> out;
    std::vector<std::string> doubles;
};

template <typename Generator>
void fill_lines(Table& table, const std::string& name, std::uint32_t seed, std::size_t count,
                Generator& generator, bool float_line = true) {
    if (float_line) table.out.push_back(fill_line<float>("fill " + name, seed, count, generator));
    table.doubles.push_back(fill_line<double>("fill64 " + name, seed, count, generator));
}

// A start state: small, the largest, a clock second of 2025 and one above the
// modulus that the first step reduces, as a clock past 2038 leaves it.
const std::uint32_t seeds[] = {1u, 2147483646u, 1766400000u, 4000000000u};

// Variates a case of a distribution draws: enough for many of the fills'
// blocks (of 128 and 256 values) and their ends, few enough that the table
// takes seconds, not minutes, under an emulator with the software type.
constexpr std::size_t variates = 2000;

std::string number(float value) {
    char text[32];
    (void)std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

std::string header() {
    return "# The generators' known answers: each line a way of drawing, a generator with its\n"
           "# parameters, a start state (seed=, the value of shared_seed before the first draw) and\n"
           "# the count of draws; then the first and last values and the state after them. An\n"
           "# extended value is written as its sign-and-exponent field and its 64-bit significand\n"
           "# (x87 style), a single-precision one as its 32 bits, a state as a number; digest= is\n"
           "# FNV-1a 64 over every value's bits, most significant byte first.\n"
           "#\n"
           "# Every build must give these lines (the unit test known_answers_test). A deliberate\n"
           "# change of a stream is a new major version: write the new file with\n"
           "#   build/test/bin/known_answers > tests/known_answers/generators.txt\n"
           "# keep this one as generators-<old major>.txt, and review the diff.\n";
}

namespace {

Table table() {
    Table table;
    std::vector<std::string>& out = table.out;

    // The source itself: the states, through SharedSeedEngine (the states
    // std::minstd_rand0 gives) and as unit draws. Seed 1's 10,000th state is
    // 1043618065 and its 1,000,000th 1227283347.
    for (const std::size_t count : {std::size_t{10000}, std::size_t{1000000}}) {
        out.push_back(
            line<std::uint32_t>("engine", 1, count, [](std::size_t) { return SharedSeedEngine{}(); }));
    }
    for (const std::uint32_t seed : seeds) {
        out.push_back(
            line<std::uint32_t>("engine", seed, 100000, [](std::size_t) { return SharedSeedEngine{}(); }));
        UniformGenerator g;
        out.push_back(line<extended>("unit_draw", seed, 10000, [&](std::size_t) { return g.unit_draw(); }));
    }

    struct Bounds {
        float first, second;
    };
    for (const Bounds b :
         {Bounds{0, 10000}, Bounds{2, 10}, Bounds{10, 2}, Bounds{-32768, 32767}, Bounds{5, 5}}) {
        for (const std::uint32_t seed : seeds) {
            const std::string name = "uniform(" + number(b.first) + "," + number(b.second) + ")";
            UniformGenerator g(b.first, b.second);
            out.push_back(
                line<extended>("next " + name, seed, variates, [&](std::size_t) { return g.next(); }));
            fill_lines(table, name, seed, variates, g);
        }
    }
    for (const float mean : {10.0f, 1.0f, -3.0f, 32767.0f}) {
        for (const std::uint32_t seed : seeds) {
            const std::string name = "exponential(" + number(mean) + ")";
            ExponentialGenerator g(mean);
            out.push_back(
                line<extended>("next " + name, seed, variates, [&](std::size_t) { return g.next(); }));
            fill_lines(table, name, seed, variates, g);
        }
    }
    struct Normal {
        float mean, std_dev;
    };
    for (const Normal p : {Normal{10, 2}, Normal{0, 1}, Normal{-3, -7}, Normal{32767, 100}}) {
        for (const std::uint32_t seed : seeds) {
            const std::string name = "normal(" + number(p.mean) + "," + number(p.std_dev) + ")";
            NormalGenerator g(p.mean, p.std_dev);
            out.push_back(
                line<extended>("next " + name, seed, variates, [&](std::size_t) { return g.next(); }));
            fill_lines(table, name, seed, variates, g);
        }
    }
    struct Erlang {
        float mean;
        std::int16_t order;
        std::size_t count;
    };
    for (const Erlang p :
         {Erlang{10, 2, variates}, Erlang{10, 1, variates}, Erlang{10, 0, variates}, Erlang{10, -3, variates},
          Erlang{1000, 10, variates}, Erlang{5, 100, 300}, Erlang{-32768, 32767, 3}}) {
        for (const std::uint32_t seed : seeds) {
            const std::string name = "erlang(" + number(p.mean) + "," + std::to_string(p.order) + ")";
            ErlangGenerator g(p.mean, p.order);
            out.push_back(
                line<extended>("next " + name, seed, p.count, [&](std::size_t) { return g.next(); }));
            fill_lines(table, name, seed, p.count, g);
        }
    }
    for (const float value : {2.5f, 0.0f, -4.0f, 1e30f}) {
        ConstantGenerator g(value);
        out.push_back(line<extended>("next constant(" + number(value) + ")", 1, 1000,
                                     [&](std::size_t) { return g.next(); }));
        // The constant's fill has no line in the generators' file (whose
        // readers know fills of the four drawing generators only).
        fill_lines(table, "constant(" + number(value) + ")", 1, 1000, g, false);
    }
    return table;
}

}  // namespace

std::vector<std::string> lines() {
    return table().out;
}

std::vector<std::string> double_fill_lines() {
    return table().doubles;
}

std::string double_fill_header() {
    return "# The public fills' known answers at double precision, beside generators.txt (whose\n"
           "# \"fill\" lines are the single-precision fills): each line a generator with its parameters,\n"
           "# a start state and the count of values of one fill of a std::span<double>; then the first\n"
           "# and last values as their 64 bits, digest= FNV-1a 64 over every value's bits, most\n"
           "# significant byte first, and the state after them.\n"
           "#\n"
           "# Every build must give these lines (the unit test known_answers_test); written with\n"
           "#   build/test/bin/known_answers --double-fills > tests/known_answers/fills64.txt\n";
}

// --- The Philox source: raw values and unit draws.

namespace {

std::string words_of(const std::uint64_t* words, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) text += ',';
        text += std::to_string(words[i]);  // appended: GCC 12 at -O3 takes "," + for an overlapping copy
    }
    return text;
}

// A line of `count` values of an engine of key and counter, after `skip`
// draws discarded: the first and last value, the digest, and where the
// engine ends (its counter and, after a slash, its position).
template <typename Value>
std::string philox_line(const std::string& name, const PhiloxEngine::key_type& key,
                        const PhiloxEngine::counter_type& counter, unsigned long long skip, std::size_t count,
                        Value (*value_of)(std::uint64_t)) {
    PhiloxEngine engine(key, counter);
    engine.discard(skip);
    Digest digest;
    std::string first;
    std::string last;
    for (std::size_t i = 0; i < count; ++i) {
        const Value value = value_of(engine());
        std::string text;
        if constexpr (std::is_same_v<Value, std::uint64_t>) {
            digest.add(value, 8);
            text = hex_of(value);
        } else {
            digest.add(value);
            text = text_of(value);
        }
        if (i == 0) first = text;
        if (i + 1 == count) last = text;
    }
    return name + " key=" + words_of(key.data(), 2) + " counter=" + words_of(counter.data(), 4) +
           " skip=" + std::to_string(skip) + " count=" + std::to_string(count) + " first=" + first +
           " last=" + last + " digest=" + hex_of(digest.value()) +
           " end=" + words_of(engine.counter().data(), 4) + "/" + std::to_string(engine.position());
}

std::uint64_t raw_of(std::uint64_t raw) {
    return raw;
}

extended unit_of(std::uint64_t raw) {
    return unit_draw_of_raw(raw);
}

}  // namespace

// --- The generators over the Philox source: variates drawn one at a time
// and filled, from two engines (one at the start of a block, one part way into
// one, with a key of both words).

namespace {

// A line of `count` values that draw(engine, i) gives from the engine of key
// and counter after `skip` draws: as philox_line's.
template <typename Value>
std::string philox_draws_line(const std::string& name, const PhiloxEngine::key_type& key,
                              const PhiloxEngine::counter_type& counter, unsigned long long skip,
                              std::size_t count,
                              const std::function<Value(PhiloxEngine&, std::size_t)>& draw) {
    PhiloxEngine engine(key, counter);
    engine.discard(skip);
    Digest digest;
    std::string first;
    std::string last;
    for (std::size_t i = 0; i < count; ++i) {
        const Value value = draw(engine, i);
        digest.add(value);
        if (i == 0) first = text_of(value);
        if (i + 1 == count) last = text_of(value);
    }
    return name + " key=" + words_of(key.data(), 2) + " counter=" + words_of(counter.data(), 4) +
           " skip=" + std::to_string(skip) + " count=" + std::to_string(count) + " first=" + first +
           " last=" + last + " digest=" + hex_of(digest.value()) +
           " end=" + words_of(engine.counter().data(), 4) + "/" + std::to_string(engine.position());
}

// One fill of `count` values of the span's type, given value by value.
template <typename Value>
std::function<Value(PhiloxEngine&, std::size_t)> filled_by(RandomGenerator& generator, std::size_t count) {
    auto values = std::make_shared<std::vector<Value>>(count);
    return [&generator, values](PhiloxEngine& engine, std::size_t i) {
        if (i == 0) generator.fill(engine, std::span<Value>(*values));
        return (*values)[i];
    };
}

std::vector<std::string> philox_variate_lines() {
    struct Start {
        PhiloxEngine::key_type key;
        PhiloxEngine::counter_type counter;
        unsigned long long skip;
    };
    const Start starts[] = {{{42u, 0u}, {0u, 0u, 0u, 0u}, 0},
                            {{0x243f6a8885a308d3u, 0x13198a2e03707344u}, {7u, 0u, 0u, 0u}, 3}};
    struct Named {
        std::string name;
        std::shared_ptr<RandomGenerator> generator;
        std::size_t count;
    };
    const Named generators[] = {
        {"uniform(2,10)", std::make_shared<UniformGenerator>(2.0f, 10.0f), 1000},
        {"exponential(10)", std::make_shared<ExponentialGenerator>(10.0f), 1000},
        {"normal(10,2)", std::make_shared<NormalGenerator>(10.0f, 2.0f), 1000},
        {"erlang(10,2)", std::make_shared<ErlangGenerator>(10.0f, std::int16_t{2}), 1000},
        {"erlang(1000,10)", std::make_shared<ErlangGenerator>(1000.0f, std::int16_t{10}), 300},
        {"constant(2.5)", std::make_shared<ConstantGenerator>(2.5f), 100},
    };
    std::vector<std::string> out;
    for (const Named& g : generators) {
        for (const Start& s : starts) {
            RandomGenerator& generator = *g.generator;
            out.push_back(philox_draws_line<extended>(
                "next " + g.name, s.key, s.counter, s.skip, g.count,
                [&generator](PhiloxEngine& engine, std::size_t) { return generator.next(engine); }));
            out.push_back(philox_draws_line<float>("fill " + g.name, s.key, s.counter, s.skip, g.count,
                                                   filled_by<float>(generator, g.count)));
            out.push_back(philox_draws_line<double>("fill64 " + g.name, s.key, s.counter, s.skip, g.count,
                                                    filled_by<double>(generator, g.count)));
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> philox_lines() {
    constexpr std::uint64_t ones = ~std::uint64_t{0};
    struct Case {
        PhiloxEngine::key_type key;
        PhiloxEngine::counter_type counter;
        unsigned long long skip;
        std::size_t count;
    };
    // numpy's Philox(key=0) and Philox(key=42); the all-ones counter's wrap
    // to 0; words in every place; replication 3 of seed 20261225
    // (philox_replication_engine); far into a stream by discard.
    const Case cases[] = {
        {{0u, 0u}, {0u, 0u, 0u, 0u}, 0, 100000},
        {{42u, 0u}, {0u, 0u, 0u, 0u}, 0, 100000},
        {{ones, ones}, {ones - 1, ones, ones, ones}, 0, 10000},
        {{0x243f6a8885a308d3u, 0x13198a2e03707344u},
         {0xa4093822299f31d0u, 0x082efa98ec4e6c89u, 0x452821e638d01377u, 0xbe5466cf34e90c6cu},
         0,
         10000},
        {{20261225u, 0u}, {0u, 0u, 3u, 0u}, 0, 10000},
        {{42u, 0u}, {0u, 0u, 0u, 0u}, 1000000000003ull, 10000},
    };
    std::vector<std::string> out;
    for (const Case& c : cases)
        out.push_back(philox_line<std::uint64_t>("raw", c.key, c.counter, c.skip, c.count, raw_of));
    for (const Case& c : cases)
        out.push_back(philox_line<extended>("unit_draw", c.key, c.counter, c.skip, c.count / 10, unit_of));
    for (std::string& line : philox_variate_lines()) out.push_back(std::move(line));
    return out;
}

std::string philox_header() {
    return "# The Philox source's known answers: each line raw values (64 bits, in hex) or unit draws\n"
           "# (extended values, x87 style as in generators.txt) of PhiloxEngine(key, counter) after\n"
           "# skip= draws discarded: count, the first and last value, digest= FNV-1a 64 over every\n"
           "# value's bits, most significant byte first, and end=, the engine's counter and position\n"
           "# after them. Keys and counters are their 64-bit words in decimal, low word first.\n"
           "#\n"
           "# The raw values are numpy's Philox(key=k0 + k1 * 2^64, counter=...).random_raw: for the\n"
           "# first line numpy.random.Philox(key=0).random_raw(100000). Every build must give these\n"
           "# lines (the unit test known_answers_test); written with\n"
           "#   build/test/bin/known_answers --philox > tests/known_answers/philox.txt\n"
           "#\n"
           "# The lines that start with a generator's call are its variates drawn from that engine:\n"
           "# next (extended values), fill and fill64 (one fill of a span of float or double; a\n"
           "# float as its 32 bits, a double as its 64), the same arithmetic as over the Lehmer\n"
           "# source, each unit draw unit_draw_of_raw of one raw value.\n";
}

}  // namespace kalmir::known_answers

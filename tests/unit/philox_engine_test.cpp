// SPDX-License-Identifier: MIT
// The Philox source against its references: numpy's Philox stream and the
// published Philox4x64-10 vectors; seeding, discard against stepping, the
// distance, the text form and the texts it refuses, the unit draw rule, and
// the replications' addressing and length check.
#include <array>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "random/philox_engine.h"
#include "random/precision.h"

using namespace kalmir;

namespace {

static_assert(std::uniform_random_bit_generator<PhiloxEngine>);
static_assert(std::uniform_random_bit_generator<PhiloxReplicationEngine>);
static_assert(PhiloxEngine::min() == 0u && PhiloxEngine::max() == std::numeric_limits<std::uint64_t>::max());

using Key = PhiloxEngine::key_type;
using Counter = PhiloxEngine::counter_type;
constexpr std::uint64_t all_ones = std::numeric_limits<std::uint64_t>::max();

// numpy.random.Philox(key=k, counter=c).random_raw(1003): draws 0 to 8 (three
// blocks, the first two whole) and 1000 to 1002, written by
//
//   /usr/bin/python3 -c '
//   import numpy as np
//   cases = [(0, 0), (42, 0), (2**128 - 1, 2**256 - 2), (1 + 2 * 2**64, 2**64 - 1 + 5 * 2**192),
//            (0x452821e638d01377 + 0xbe5466cf34e90c6c * 2**64, 2**128 - 1),
//            (0x13198a2e03707344 * 2**64 + 0x243f6a8885a308d3,
//             0xa4093822299f31d0 * 2**192 + 0x082efa98ec4e6c89 * 2**64 + 12345)]
//   w = lambda n, k: ", ".join("0x%016xu" % ((n >> (64 * i)) % 2**64) for i in range(k))
//   for key, counter in cases:
//       raw = np.random.Philox(key=key, counter=counter).random_raw(1003)
//       print("{{%s}, {%s}, {%s}, {%s}}," % (w(key, 2), w(counter, 4),
//             ", ".join("0x%016xu" % v for v in raw[:9]),
//             ", ".join("0x%016xu" % v for v in raw[1000:1003])))'
//
// with numpy 1.24.2 (Debian 12). The cases: key 0 and 42 (numpy's
// Philox(key=0), Philox(key=42)); a counter that wraps past 2^256 - 1 (whose
// first block is the published all-ones vector's); carries out of the
// counter's first word into the second and into the third; words in every
// place of key and counter.
struct NumpyCase {
    Key key;
    Counter counter;
    std::uint64_t first[9];
    std::uint64_t from_1000[3];
};
const NumpyCase numpy_cases[] = {
    {{0x0000000000000000u, 0x0000000000000000u},
     {0x0000000000000000u, 0x0000000000000000u, 0x0000000000000000u, 0x0000000000000000u},
     {0x02f4ba6408e4d89bu, 0x3dd62b0b9ca8c5b2u, 0x1c8667a55d902e79u, 0x907d7a052fd5b4dcu, 0x809bf322883987c3u,
      0x471128b9e807f7ddu, 0xf250ba0dbec065b7u, 0xfc6ed66767a457bcu, 0x40fa86f0f781945du},
     {0xc6085385a10d656cu, 0x6eb4a4d1c9a6e209u, 0x5939f92121adaf35u}},
    {{0x000000000000002au, 0x0000000000000000u},
     {0x0000000000000000u, 0x0000000000000000u, 0x0000000000000000u, 0x0000000000000000u},
     {0xd1f8817d4d62880eu, 0x307266b65cc8797eu, 0xde1f04e7f084ed03u, 0x65034a8e78cd1e59u, 0x5e3daa8961c3e3d3u,
      0x6f37dea4a04bd05cu, 0x31d3a1ae26e190b9u, 0x0fef7fae0ab2a01au, 0xe075d4e361a857a3u},
     {0x05b2846e5de1477eu, 0x66d92bb456feb7b2u, 0x64437461e4089b2fu}},
    {{0xffffffffffffffffu, 0xffffffffffffffffu},
     {0xfffffffffffffffeu, 0xffffffffffffffffu, 0xffffffffffffffffu, 0xffffffffffffffffu},
     {0x87b092c3013fe90bu, 0x438c3c67be8d0224u, 0x9cc7d7c69cd777b6u, 0xa09caebf594f0ba0u, 0x44b7493d1acfc229u,
      0x6636af8e997921ddu, 0x3f73e132b5b3780eu, 0x605644dde03b01b1u, 0x6d46cc0e71f0be7eu},
     {0x777b17148ff438d0u, 0xcb51b7912754968du, 0x1a9c6b88f9c1cef2u}},
    {{0x0000000000000001u, 0x0000000000000002u},
     {0xffffffffffffffffu, 0x0000000000000000u, 0x0000000000000000u, 0x0000000000000005u},
     {0xeef74fc7727fa4ffu, 0x7b0028abd3d78c1cu, 0x0d3aaae24d73dfddu, 0xb179c2b913f5dc7fu, 0xa6696865cb795270u,
      0xdf4d3991f40cc5a8u, 0xf9400b285a5d5e55u, 0xfd83a059740714d0u, 0x5ecbd7eb3444d453u},
     {0x28fd1568828e9d18u, 0xf76361a21ea0d33bu, 0x367127eab1ecba22u}},
    {{0x452821e638d01377u, 0xbe5466cf34e90c6cu},
     {0xffffffffffffffffu, 0xffffffffffffffffu, 0x0000000000000000u, 0x0000000000000000u},
     {0x23fbefc6d55094d6u, 0x6f6883d4022ae935u, 0xdd3944c11f9b71e0u, 0x7c43fb7fa7361800u, 0xfd7b9265362cc28du,
      0x4b1baa39db37c82fu, 0x997df063e1e42cf2u, 0x3434d1c4af90eb57u, 0xff8009a99fa9eb4du},
     {0xd3d1ac5d903bced9u, 0x9939d713e5e9cf7du, 0x63c5dd785e40bdd6u}},
    {{0x243f6a8885a308d3u, 0x13198a2e03707344u},
     {0x0000000000003039u, 0x082efa98ec4e6c89u, 0x0000000000000000u, 0xa4093822299f31d0u},
     {0x2f53fb913bd7b3ccu, 0x735f79d47e272fabu, 0x2922b5d77371cd1du, 0x2c3dcf8af0e00f47u, 0xe7d8ea17315248dcu,
      0xb59ca2833af42952u, 0xd473573c3b64a172u, 0x8d742621e4e5d83du, 0x8aecc37f6da42929u},
     {0xccfc9dec82cf222fu, 0x6bdfbf4fe4c00a97u, 0x8eb87b74c2a8cffdu}},
};

TEST(PhiloxEngine, GivesNumpysPhiloxStream) {
    for (const NumpyCase& c : numpy_cases) {
        PhiloxEngine engine(c.key, c.counter);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(engine(), c.first[i]) << "key " << c.key[0] << " draw " << i;
        for (int i = 9; i < 1000; ++i) engine();
        for (const std::uint64_t value : c.from_1000) EXPECT_EQ(engine(), value) << "key " << c.key[0];

        PhiloxEngine jumped(c.key, c.counter);
        jumped.discard(1000);
        for (const std::uint64_t value : c.from_1000) EXPECT_EQ(jumped(), value) << "key " << c.key[0];
    }
    // numpy's Philox(key=42) is PhiloxEngine(42).
    PhiloxEngine engine(42);
    EXPECT_EQ(engine(), numpy_cases[1].first[0]);
}

// Salmon et al.'s known answers for Philox4x64-10 (the Random123
// distribution's kat_vectors): counter, key, block.
TEST(PhiloxEngine, BlockGivesThePublishedVectors) {
    struct Vector {
        Counter counter;
        Key key;
        Counter block;
    };
    const Vector vectors[] = {
        {{0, 0, 0, 0},
         {0, 0},
         {0x16554d9eca36314cu, 0xdb20fe9d672d0fdcu, 0xd7e772cee186176bu, 0x7e68b68aec7ba23bu}},
        {{all_ones, all_ones, all_ones, all_ones},
         {all_ones, all_ones},
         {0x87b092c3013fe90bu, 0x438c3c67be8d0224u, 0x9cc7d7c69cd777b6u, 0xa09caebf594f0ba0u}},
        {{0x243f6a8885a308d3u, 0x13198a2e03707344u, 0xa4093822299f31d0u, 0x082efa98ec4e6c89u},
         {0x452821e638d01377u, 0xbe5466cf34e90c6cu},
         {0xa528f45403e61d95u, 0x38c72dbd566e9788u, 0xa5a1610e72fd18b5u, 0x57bd43b5e52b7fe6u}},
    };
    for (const Vector& v : vectors) {
        EXPECT_EQ(PhiloxEngine::block(v.counter, v.key), v.block) << std::hex << v.counter[0];
        // The engine draws counter + 1's block first.
        Counter before = v.counter;
        for (std::uint64_t& word : before) {
            if (word-- != 0) break;
        }
        PhiloxEngine engine(v.key, before);
        for (const std::uint64_t word : v.block) EXPECT_EQ(engine(), word);
    }
}

// A sequence that generates given words, to show which of them make the key.
struct FixedSequence {
    std::vector<std::uint32_t> words;
    template <class It>
    void generate(It begin, It end) const {
        for (std::size_t i = 0; begin != end; ++begin, ++i) *begin = words[i];
    }
};

TEST(PhiloxEngine, SeedsByItsDocumentedRules) {
    const PhiloxEngine zero({0u, 0u});
    EXPECT_EQ(PhiloxEngine(), zero);
    EXPECT_EQ(PhiloxEngine(0), zero);
    for (const std::uint64_t seed : {std::uint64_t{1}, std::uint64_t{42}, all_ones}) {
        const PhiloxEngine expected({seed, 0u}, {0u, 0u, 0u, 0u});
        EXPECT_EQ(PhiloxEngine(seed), expected);
        EXPECT_EQ(PhiloxEngine(seed).counter(), (Counter{0, 0, 0, 0}));
        EXPECT_EQ(PhiloxEngine(seed).position(), 4u);
        PhiloxEngine reseeded(7);
        reseeded();
        reseeded.seed(seed);
        EXPECT_EQ(reseeded, expected) << seed;
        reseeded.seed();
        EXPECT_EQ(reseeded, zero);
    }
    // Four generated words, low first, make the key; the counter is 0.
    FixedSequence sequence{{0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u}};
    const PhiloxEngine from_sequence(sequence);
    EXPECT_EQ(from_sequence.key(), (Key{0x2222222211111111u, 0x4444444433333333u}));
    EXPECT_EQ(from_sequence.counter(), (Counter{0, 0, 0, 0}));
    std::seed_seq standard{1, 2, 3};
    std::uint32_t words[4];
    standard.generate(words, words + 4);
    PhiloxEngine reseeded(5);
    reseeded.seed(standard);
    EXPECT_EQ(reseeded.key(),
              (Key{words[0] | std::uint64_t{words[1]} << 32, words[2] | std::uint64_t{words[3]} << 32}));
    // A key and counter, seeded anew.
    reseeded.seed({3u, 4u}, {5u, 6u, 7u, 8u});
    EXPECT_EQ(reseeded, PhiloxEngine({3u, 4u}, {5u, 6u, 7u, 8u}));
}

// discard(n) against n calls, from every position in a block, over block ends
// and over the counter's wrap from 2^256 - 1 to 0.
TEST(PhiloxEngine, DiscardsAsManyDrawsAsSingleSteps) {
    const Counter starts[] = {
        {0, 0, 0, 0}, {all_ones - 2, 0, 0, 0}, {all_ones - 1, all_ones, all_ones, all_ones}};
    const unsigned long long counts[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 1000};
    for (const Counter& start : starts) {
        for (int drawn = 0; drawn < 5; ++drawn) {
            for (const unsigned long long count : counts) {
                PhiloxEngine stepped({9u, 10u}, start);
                for (int i = 0; i < drawn; ++i) stepped();
                PhiloxEngine jumped = stepped;
                for (unsigned long long i = 0; i < count; ++i) stepped();
                jumped.discard(count);
                EXPECT_EQ(jumped, stepped) << start[0] << " " << drawn << " " << count;
                EXPECT_EQ(jumped(), stepped()) << start[0] << " " << drawn << " " << count;
            }
        }
    }
    // Counts beyond stepping, by the counter they reach: 4m draws from a
    // fresh engine pass m blocks; 2^64 - 1 draws reach block 2^62's third word.
    PhiloxEngine far({1u, 2u}, {5u, 0u, 0u, 0u});
    far.discard(4 * 1000000007ull);
    EXPECT_EQ(far.counter(), (Counter{1000000012u, 0, 0, 0}));
    EXPECT_EQ(far.position(), 4u);
    PhiloxEngine farthest({1u, 2u}, {all_ones, 0u, 0u, 0u});
    farthest.discard(std::numeric_limits<unsigned long long>::max());
    EXPECT_EQ(farthest.counter(), (Counter{(std::uint64_t{1} << 62) - 1, 1u, 0u, 0u}));
    EXPECT_EQ(farthest.position(), 3u);
    EXPECT_EQ(farthest(), PhiloxEngine::block(farthest.counter(), {1u, 2u})[3]);
    // Two discards are one of their sum.
    PhiloxEngine twice(3), once(3);
    twice.discard(all_ones / 2);
    twice.discard(all_ones / 2);
    once.discard(all_ones - 1);
    EXPECT_EQ(twice, once);
}

// fill(values) against as many calls, from every position in a block, for
// sizes around the four-block runs and over the counter's wrap.
TEST(PhiloxEngine, FillsAsManyValuesAsSingleDraws) {
    const Counter starts[] = {{0, 0, 0, 0}, {all_ones - 5, all_ones, all_ones, all_ones}};
    const std::size_t sizes[] = {0, 1, 3, 4, 5, 15, 16, 17, 19, 20, 31, 32, 33, 47, 48, 49, 1000};
    for (const Counter& start : starts) {
        for (int drawn = 0; drawn < 5; ++drawn) {
            for (const std::size_t size : sizes) {
                PhiloxEngine stepped({13u, 14u}, start);
                for (int i = 0; i < drawn; ++i) stepped();
                PhiloxEngine filled = stepped;
                std::vector<std::uint64_t> values(size);
                filled.fill(values);
                for (std::size_t i = 0; i < size; ++i)
                    ASSERT_EQ(values[i], stepped()) << drawn << " " << size << " " << i;
                EXPECT_EQ(filled, stepped) << drawn << " " << size;
                EXPECT_EQ(filled(), stepped()) << drawn << " " << size;
            }
        }
    }
}

TEST(PhiloxEngine, DistanceCountsTheDrawsBetween) {
    const unsigned long long counts[] = {0, 1,    3,          4,
                                         5, 1000, 4ull << 40, std::numeric_limits<std::uint64_t>::max()};
    const Counter starts[] = {{0, 0, 0, 0}, {all_ones, all_ones, all_ones, all_ones}, {all_ones, 7, 0, 0}};
    for (const Counter& start : starts) {
        for (int drawn = 0; drawn < 4; ++drawn) {
            PhiloxEngine from({11u, 12u}, start);
            for (int i = 0; i < drawn; ++i) from();
            for (const unsigned long long count : counts) {
                PhiloxEngine to = from;
                to.discard(count);
                EXPECT_EQ(to - from, count) << start[0] << " " << drawn;
            }
        }
    }
    // Behind, 2^64 draws or more ahead, or of another key: no count of draws.
    const PhiloxEngine from(5);
    PhiloxEngine ahead = from;
    ahead.discard(10);
    EXPECT_THROW((void)(from - ahead), std::out_of_range);
    PhiloxEngine too_far = from;
    too_far.discard(std::numeric_limits<std::uint64_t>::max());
    too_far();
    EXPECT_THROW((void)(too_far - from), std::out_of_range);
    EXPECT_THROW((void)(PhiloxEngine({5u, 1u}) - from), std::invalid_argument);
    EXPECT_THROW((void)(PhiloxEngine(6) - from), std::invalid_argument);
}

struct GroupingDots : std::numpunct<char> {
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(PhiloxEngine, WritesAndReadsKeyCounterAndPosition) {
    PhiloxEngine engine({42u, 0u});
    engine();
    std::ostringstream first;
    first << engine;
    EXPECT_EQ(first.str(), "42 0 1 0 0 0 1");

    const std::locale grouping(std::locale::classic(), new GroupingDots);
    for (const NumpyCase& c : numpy_cases) {
        for (int drawn = 0; drawn < 6; ++drawn) {
            PhiloxEngine written(c.key, c.counter);
            for (int i = 0; i < drawn; ++i) written();
            std::ostringstream out;
            out.imbue(grouping);
            out << std::setw(80) << written;
            EXPECT_EQ(out.width(), 0);
            std::istringstream in(out.str() + " rest");
            in.imbue(grouping);
            PhiloxEngine read(99);
            in >> read;
            ASSERT_FALSE(in.fail()) << out.str();
            EXPECT_EQ(read, written) << out.str();
            EXPECT_EQ(read(), written()) << out.str();
            std::string rest;
            in >> rest;
            EXPECT_EQ(rest, "rest");
        }
    }
    std::ostringstream largest;
    largest << PhiloxEngine({all_ones, all_ones}, {all_ones, all_ones, all_ones, all_ones});
    EXPECT_EQ(largest.str(),
              "18446744073709551615 18446744073709551615 18446744073709551615 18446744073709551615 "
              "18446744073709551615 18446744073709551615 4");
}

TEST(PhiloxEngine, RefusesATextThatIsNotItsState) {
    const char* const table[] = {
        "",
        "1 2 3 4 5 6",                       // the position missing
        "1 2 3 4 5 6 0",                     // positions are 1 to 4
        "1 2 3 4 5 6 5",                     //
        "1 2 3 4 5 6 -1",                    //
        "1 2 3 4 5 6 +1",                    //
        "1 2 3 4 5 6 1x",                    // a character straight after the digits
        "1 2 3 4 5x 6 1",                    //
        "1,2,3,4,5,6,1",                     //
        "18446744073709551616 0 0 0 0 0 4",  // 2^64
        "1 2 3 4 5 99999999999999999999 4",  //
        "1 2 3 4 5 6 0x1",                   //
        "one 2 3 4 5 6 1",                   //
    };
    for (const char* text : table) {
        std::istringstream in(text);
        PhiloxEngine engine({7u, 8u}, {9u, 10u, 11u, 12u});
        engine();
        const PhiloxEngine before = engine;
        in >> engine;
        EXPECT_TRUE(in.fail()) << '"' << text << '"';
        EXPECT_EQ(engine, before) << '"' << text << '"';
        EXPECT_EQ(engine(), PhiloxEngine(before)()) << '"' << text << '"';
    }
    std::istringstream spaced(" 1 2 3 4 5 6 1");
    spaced >> std::noskipws;
    PhiloxEngine engine(3);
    spaced >> engine;
    EXPECT_TRUE(spaced.fail());
    EXPECT_EQ(engine, PhiloxEngine(3));
}

// The unit draw: an odd numerator over 2^63, exact, inside (0, 1), equal to
// the quotient computed in the extended format.
TEST(PhiloxEngine, UnitDrawIsAnOddNumeratorOverTwoToThe63) {
    const extended two_to_63 = widen(9223372036854775808.0);
    struct Case {
        std::uint64_t raw;
        std::uint64_t numerator;
    };
    const Case table[] = {
        {0u, 1u},
        {1u, 1u},
        {2u, 1u},
        {3u, 1u},
        {4u, 3u},
        {std::uint64_t{1} << 63, (std::uint64_t{1} << 62) | 1u},
        {all_ones - 1, all_ones >> 1},
        {all_ones, all_ones >> 1},
        {0x02f4ba6408e4d89bu, 0x017a5d3204726c4du},
    };
    for (const Case& c : table) {
        EXPECT_EQ(unit_numerator_of_raw(c.raw), c.numerator) << c.raw;
        const extended u = unit_draw_of_raw(c.raw);
        EXPECT_TRUE(u == static_cast<extended>(c.numerator) / two_to_63) << c.raw;
        EXPECT_TRUE(u > widen(0.0) && u < widen(1.0)) << c.raw;
        // Exact: scaled back, the numerator; symmetric about 1/2.
        EXPECT_EQ(static_cast<std::uint64_t>(u * two_to_63), c.numerator) << c.raw;
        EXPECT_TRUE(u + unit_draw_of_raw(~c.raw) == widen(1.0)) << c.raw;
    }
}

// Replication k's draw i is word i mod 4 of the block of counter
// k * 2^128 + 1 + floor(i / 4), for the first and the last draws a length
// can reach, and for the largest index; the next replication's first block
// lies beyond the last one.
TEST(PhiloxReplication, AddressesReplicationAndDrawDirectly) {
    const Key key{0x1234u, 0x5678u};
    const std::uint64_t indices[] = {0u, 1u, 2u, 1000u, all_ones};
    const std::uint64_t draws[] = {0u, 1u, 3u, 4u, 5u, 1000u, all_ones - 1};
    for (const std::uint64_t k : indices) {
        const PhiloxEngine start = philox_replication_engine(key, k);
        EXPECT_EQ(start, PhiloxEngine(key, {0u, 0u, k, 0u}));
        EXPECT_EQ(philox_replication_engine(std::uint64_t{0x1234u}, k),
                  PhiloxEngine({0x1234u, 0u}, {0u, 0u, k, 0u}));
        for (const std::uint64_t i : draws) {
            PhiloxEngine engine = start;
            engine.discard(i);
            const Counter addressed{1u + i / 4, 0u, k, 0u};
            EXPECT_EQ(engine(), PhiloxEngine::block(addressed, key)[i % 4]) << k << " " << i;
            // The high half of the counter stays k.
            EXPECT_EQ(engine.counter()[2], k);
            EXPECT_EQ(engine.counter()[3], 0u);
            EXPECT_LE(engine.counter()[0], std::uint64_t{1} << 62);
        }
    }
}

TEST(PhiloxReplication, DrawsItsLengthThenRefusesTheEngineUnchanged) {
    for (const std::uint64_t length : {std::uint64_t{1}, std::uint64_t{5}, std::uint64_t{17}}) {
        PhiloxReplicationEngine replication(42, 3, length);
        PhiloxEngine plain = philox_replication_engine(42, 3);
        for (std::uint64_t i = 0; i < length; ++i) EXPECT_EQ(replication(), plain());
        EXPECT_EQ(replication.used(), length);
        const PhiloxReplicationEngine before = replication;
        EXPECT_THROW(replication(), std::out_of_range);
        EXPECT_EQ(replication, before);
        EXPECT_EQ(replication.engine(), plain);
        EXPECT_EQ(replication.start(), philox_replication_engine(42, 3));
    }
    EXPECT_THROW(PhiloxReplicationEngine(1, 0, 0), std::invalid_argument);
    EXPECT_THROW(PhiloxReplicationEngine(Key{1u, 2u}, 0, 0), std::invalid_argument);
    // Every index with every length: the largest of both.
    PhiloxReplicationEngine largest(Key{1u, 2u}, all_ones, all_ones);
    EXPECT_EQ(largest(), PhiloxEngine::block({1u, 0u, all_ones, 0u}, {1u, 2u})[0]);
    try {
        PhiloxReplicationEngine one(7, 3, 1);
        one();
        one();
        FAIL() << "no overrun";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(
            error.what(),
            "kalmir::PhiloxReplicationEngine: replication 3, of length 1 draws, 1 draws made: refused a "
            "variate that took 1 draw");
    }
}

TEST(PhiloxReplication, RoundTripsItsWholeStateAndComparesIt) {
    PhiloxReplicationEngine replication(Key{7u, 8u}, 3, 1000);
    for (int i = 0; i < 13; ++i) replication();
    std::ostringstream out;
    out << std::setw(40) << replication;
    EXPECT_EQ(out.str(), "7 8 3 1000 13");
    std::istringstream in(out.str());
    PhiloxReplicationEngine read(1, 0, 1);
    in >> read;
    ASSERT_FALSE(in.fail());
    EXPECT_EQ(read, replication);
    EXPECT_EQ(read(), replication());

    const PhiloxReplicationEngine base(Key{7u, 8u}, 3, 1000);
    PhiloxReplicationEngine one_draw = base;
    one_draw();
    EXPECT_NE(base, one_draw);
    EXPECT_NE(base, PhiloxReplicationEngine(Key{7u, 9u}, 3, 1000));
    EXPECT_NE(base, PhiloxReplicationEngine(Key{7u, 8u}, 4, 1000));
    EXPECT_NE(base, PhiloxReplicationEngine(Key{7u, 8u}, 3, 999));
}

TEST(PhiloxReplication, RefusesATextThatIsNotItsState) {
    const char* const table[] = {
        "",
        "7 8 3 10",                       // a field missing
        "7 8 3 0 0",                      // length 0
        "7 8 3 10 11",                    // more draws than the length
        "7 8 3 10 -1",                    //
        "7 8 3 10 1x",                    //
        "7,8,3,10,1",                     //
        "7 8 18446744073709551616 10 1",  // an index of 2^64
    };
    for (const char* text : table) {
        std::istringstream in(text);
        PhiloxReplicationEngine replication(5, 1, 20);
        replication();
        const PhiloxReplicationEngine before = replication;
        in >> replication;
        EXPECT_TRUE(in.fail()) << '"' << text << '"';
        EXPECT_EQ(replication, before) << '"' << text << '"';
    }
}

}  // namespace

// SPDX-License-Identifier: MIT
// The caller's own Lehmer engine against std::minstd_rand0, the standard
// library's engine of the same sequence: seeding, draws, discard, text form;
// the replications built on discard, the shared state's seeding by the same
// rule, and engines drawn from one per thread.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <limits>
#include <locale>
#include <random>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "random/distribution_generators.h"
#include "random/fills/fills.h"
#include "random/lehmer_engine.h"
#include "random/random_generator.h"
#include "random/shared_seed_engine.h"

#include "tests/unit/under_emulator.h"

using namespace kalmir;

namespace {

static_assert(std::uniform_random_bit_generator<LehmerEngine>);
static_assert(LehmerEngine::min() == std::minstd_rand0::min() &&
              LehmerEngine::max() == std::minstd_rand0::max());

constexpr std::uint64_t period = 2147483646u;  // 2^31 - 2

// Zero, the modulus and its multiples, the ends of the state range, beyond 32
// bits, and a few ordinary ones. std::minstd_rand0 takes its seed as its
// result_type, which holds all of them on a 64-bit target and wraps those
// above 2^32 - 1 on a 32-bit one; the table stays within 32 bits.
const std::uint64_t seeds[] = {0u,          1u,          2147483646u, 2147483647u, 2147483648u,
                               4294967294u, 4294967295u, 42u,         16807u,      1084121719u};

TEST(LehmerEngine, GivesTheStatesOfMinstdRand0SeededAlike) {
    const int draws = testing_support::under_emulator ? 100000 : 1000000;
    for (const std::uint64_t seed : seeds) {
        LehmerEngine engine(seed);
        std::minstd_rand0 reference(static_cast<std::minstd_rand0::result_type>(seed));
        for (int i = 0; i < draws; ++i) {
            const auto expected = reference();
            ASSERT_EQ(engine(), expected) << "seed " << seed << ", draw " << i + 1;
        }
        LehmerEngine reseeded;
        reseeded.seed(seed);
        EXPECT_EQ(reseeded, LehmerEngine(seed)) << seed;
    }
}

TEST(LehmerEngine, DefaultsToSeedOneWhoseTenThousandthStateIsKnown) {
    LehmerEngine engine;
    EXPECT_EQ(engine, LehmerEngine(1));
    for (const std::uint32_t expected : {16807u, 282475249u, 1622650073u, 984943658u, 1144108930u}) {
        EXPECT_EQ(engine(), expected);
    }
    engine.seed();
    for (int i = 0; i < 9999; ++i) engine();
    EXPECT_EQ(engine(), 1043618065u);
}

TEST(LehmerEngine, TakesASeedSequenceAsMinstdRand0Does) {
    for (const auto& values :
         {std::vector<std::uint32_t>{}, {1u, 2u, 3u}, {4294967295u, 0u, 2147483647u, 7u}}) {
        std::seed_seq for_engine(values.begin(), values.end());
        std::seed_seq for_reference(values.begin(), values.end());
        LehmerEngine engine(for_engine);
        std::minstd_rand0 reference(for_reference);
        for (int i = 0; i < 100; ++i) ASSERT_EQ(engine(), reference());
        std::seed_seq again(values.begin(), values.end());
        engine.seed(again);
        std::seed_seq again_reference(values.begin(), values.end());
        reference.seed(again_reference);
        EXPECT_EQ(engine(), reference());
    }
}

// discard(n) against n single steps. The steps repeat after the period, so n
// from the period on is compared with n modulo the period single steps. The
// counts near the period are one single-step walk around the whole cycle,
// a few seconds natively, which under an emulator would take minutes: there
// the shorter counts run.
TEST(LehmerEngine, DiscardsAsManyStepsAsSingleSteps) {
    struct Case {
        unsigned long long count;
        std::uint64_t single_steps;
    };
    const Case table[] = {
        {0u, 0u},
        {1u, 1u},
        {9999u, 9999u},
        {3u * period + 5u, 5u},
        {std::numeric_limits<unsigned long long>::max(),
         std::numeric_limits<unsigned long long>::max() % period},
    };
    for (const std::uint64_t seed : {1u, 2147483646u, 123456789u}) {
        for (const Case& c : table) {
            LehmerEngine stepped(seed);
            for (std::uint64_t i = 0; i < c.single_steps; ++i) stepped();
            LehmerEngine discarded(seed);
            discarded.discard(c.count);
            ASSERT_EQ(discarded, stepped) << "seed " << seed << ", discard(" << c.count << ")";
        }
    }
    if (testing_support::under_emulator) return;
    // 2^31 - 3 single steps, then one more: the whole cycle, back at the start.
    constexpr std::uint64_t seed = 48271u;
    LehmerEngine stepped(seed);
    for (std::uint64_t i = 0; i < period - 1u; ++i) stepped();
    LehmerEngine discarded(seed);
    discarded.discard(period - 1u);
    EXPECT_EQ(discarded, stepped) << "discard(2^31 - 3)";
    stepped();
    EXPECT_EQ(stepped, LehmerEngine(seed)) << "the period";
    discarded.seed(seed);
    discarded.discard(period);
    EXPECT_EQ(discarded, stepped) << "discard(2^31 - 2)";
}

TEST(LehmerEngine, ComparesByState) {
    LehmerEngine a(7);
    LehmerEngine b(7);
    EXPECT_TRUE(a == b);
    a();
    EXPECT_TRUE(a != b);
    b();
    EXPECT_EQ(a, b);
    EXPECT_EQ(LehmerEngine(0), LehmerEngine(2147483647u)) << "both are seeded 1";
}

// The text form is minstd_rand0's, so that a state passes between the two in
// both directions; the writer leaves the stream's flags as it found them.
TEST(LehmerEngine, WritesAndReadsTheTextFormOfMinstdRand0) {
    for (const std::uint64_t seed : seeds) {
        LehmerEngine engine(seed);
        std::minstd_rand0 reference(static_cast<std::minstd_rand0::result_type>(seed));
        engine.discard(1000);
        reference.discard(1000);
        std::ostringstream ours;
        std::ostringstream theirs;
        ours << std::hex << std::showbase << std::setfill('*') << engine;
        theirs << reference;
        EXPECT_EQ(ours.str(), theirs.str()) << seed;
        EXPECT_TRUE((ours.flags() & std::ios_base::hex) && (ours.flags() & std::ios_base::showbase));
        EXPECT_EQ(ours.fill(), '*');

        std::istringstream to_reference(ours.str());
        std::minstd_rand0 read_reference;
        to_reference >> read_reference;
        EXPECT_EQ(read_reference, reference);
        std::istringstream to_engine(theirs.str());
        LehmerEngine read_engine;
        to_engine >> read_engine;
        EXPECT_FALSE(to_engine.fail()) << theirs.str();
        EXPECT_EQ(read_engine, engine);
        EXPECT_EQ(read_engine(), reference());
    }
}

// A locale that groups digits in threes with a dot, as many do: no locale
// package needed.
struct GroupingDots : std::numpunct<char> {
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// The text forms are digits only under any locale: a stream that groups
// digits writes what the classic locale writes, each reader takes it back,
// and std::minstd_rand0's text still reads into an engine and back.
TEST(LehmerEngine, TextFormsAreDigitsOnlyUnderAGroupingLocale) {
    const std::locale grouping(std::locale::classic(), new GroupingDots);
    {
        std::ostringstream check;
        check.imbue(grouping);
        check << 1760444247u;
        ASSERT_EQ(check.str(), "1.760.444.247");  // the facet groups
    }
    for (const std::uint64_t seed : seeds) {
        LehmerEngine engine(seed);
        engine.discard(1000);
        std::minstd_rand0 reference(static_cast<std::minstd_rand0::result_type>(seed));
        reference.discard(1000);
        std::ostringstream classic;
        classic << engine;
        std::ostringstream grouped;
        grouped.imbue(grouping);
        grouped << std::setw(14) << engine;
        EXPECT_EQ(grouped.str(), classic.str() + std::string(14 - classic.str().size(), ' ')) << seed;

        std::istringstream from_grouped(grouped.str());
        from_grouped.imbue(grouping);
        LehmerEngine read;
        from_grouped >> read;
        EXPECT_FALSE(from_grouped.fail()) << grouped.str();
        EXPECT_EQ(read, engine);

        std::ostringstream theirs;  // the standard engine's text, in the classic locale
        theirs << reference;
        std::istringstream to_engine(theirs.str());
        to_engine.imbue(grouping);
        LehmerEngine from_reference;
        to_engine >> from_reference;
        EXPECT_EQ(from_reference, engine);
        std::istringstream back(grouped.str());
        std::minstd_rand0 read_reference;
        back >> read_reference;
        EXPECT_EQ(read_reference, reference);

        ReplicationEngine replication(seed, 3, 100000);
        for (int i = 0; i < 7; ++i) replication();
        std::ostringstream replication_classic;
        replication_classic << replication;
        std::ostringstream replication_grouped;
        replication_grouped.imbue(grouping);
        replication_grouped << replication;
        EXPECT_EQ(replication_grouped.str(), replication_classic.str());
        std::istringstream replication_in(replication_grouped.str());
        replication_in.imbue(grouping);
        ReplicationEngine read_replication(1, 0, 1);
        replication_in >> read_replication;
        EXPECT_FALSE(replication_in.fail()) << replication_grouped.str();
        EXPECT_EQ(read_replication, replication);
    }
}

TEST(LehmerEngine, ReadsAStateFollowedByWhiteSpaceOrTheEnd) {
    struct Case {
        const char* text;
        std::uint32_t state;
        const char* rest;  // what the next read of a word finds
    };
    const Case table[] = {
        {"1", 1u, ""},
        {"2147483646", 2147483646u, ""},
        {"  \t\n16807", 16807u, ""},
        {"16807 282475249", 16807u, "282475249"},
        {"0000042\nnext", 42u, "next"},
    };
    for (const Case& c : table) {
        std::istringstream in(c.text);
        LehmerEngine engine;
        in >> engine;
        ASSERT_FALSE(in.fail()) << c.text;
        EXPECT_EQ(engine.state(), c.state) << c.text;
        std::string rest;
        in >> rest;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
}

// A text that is not a state: failbit, and the engine as it was.
TEST(LehmerEngine, RejectsATextThatIsNotAState) {
    const char* const table[] = {
        "",   "   ", "0",  "00",  "2147483647", "2147483648", "4294967296", "99999999999999999999999",
        "-5", "+5",  "x1", "12x", "12.5",       "0x10",       "1e3",        "12\x01",
    };
    for (const char* text : table) {
        std::istringstream in(text);
        LehmerEngine engine(12345);
        in >> engine;
        EXPECT_TRUE(in.fail()) << '"' << text << '"';
        EXPECT_EQ(engine, LehmerEngine(12345)) << '"' << text << '"';
    }
    // Without skipws the reader takes the stream's word for it.
    std::istringstream spaced(" 7");
    spaced >> std::noskipws;
    LehmerEngine engine(3);
    spaced >> engine;
    EXPECT_TRUE(spaced.fail());
    EXPECT_EQ(engine, LehmerEngine(3));
}

// seed_shared_state: the shared source then gives minstd_rand0's states for
// every seed, the multiples of the modulus included, which written straight
// into shared_seed would leave it at 0.
TEST(SeedSharedState, GivesTheStreamOfMinstdRand0) {
    const std::uint32_t saved = RandomGenerator::shared_seed;
    for (const std::uint64_t seed : seeds) {
        seed_shared_state(seed);
        std::minstd_rand0 reference(static_cast<std::minstd_rand0::result_type>(seed));
        SharedSeedEngine shared;
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(shared(), reference()) << "seed " << seed << ", draw " << i;
        seed_shared_state(seed);
        EXPECT_EQ(RandomGenerator::shared_seed, LehmerEngine(seed).state());
    }
    // The uniform distribution over the shared source returns, from the
    // seeds that would break it written directly.
    for (const std::uint64_t seed : {0u, 2147483647u, 4294967294u}) {
        seed_shared_state(seed);
        std::uniform_int_distribution<int> die(1, 6);
        SharedSeedEngine shared;
        for (int i = 0; i < 100; ++i) {
            const int face = die(shared);
            ASSERT_TRUE(face >= 1 && face <= 6);
        }
    }
    RandomGenerator::shared_seed = saved;
}

// Replication k starts k stream lengths on from the base seed, and the last
// replication that fits is the one that ends at the period.
TEST(ReplicationEngine, JumpsTheBaseSeedByWholeStreams) {
    struct Case {
        std::uint64_t index;
        std::uint64_t stream_length;
    };
    const Case table[] = {
        {0, 1},      {1, 1},           {3, 1000},      {126, 1u << 24}, {127, (1u << 24) - 1u},
        {0, period}, {period - 1u, 1}, {1, period / 2}};
    for (const Case& c : table) {
        LehmerEngine expected(2024);
        expected.discard(c.index * c.stream_length);
        EXPECT_EQ(replication_engine(2024, c.index, c.stream_length), expected)
            << c.index << " of " << c.stream_length;
    }
    // Replications of one base draw disjoint stretches: replication 1 starts
    // where replication 0 ends.
    LehmerEngine first = replication_engine(99, 0, 5000);
    for (int i = 0; i < 5000; ++i) first();
    EXPECT_EQ(first, replication_engine(99, 1, 5000));
}

TEST(ReplicationEngine, RefusesReplicationsPastThePeriod) {
    struct Case {
        std::uint64_t index;
        std::uint64_t stream_length;
    };
    // 128 streams of 2^24 draws would be 2 draws too many: 2^31 > 2^31 - 2.
    const Case past[] = {
        {127, 1u << 24},
        {128, (1u << 24) - 1u},
        {1, period},
        {period, 1},
        {2, period / 2},
        {0, period + 1u},
        {std::uint64_t{1} << 62, 4},  // index * length wraps to 0 in 64 bits
        {std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::uint64_t>::max()}};
    for (const Case& c : past) {
        EXPECT_THROW((void)replication_engine(1, c.index, c.stream_length), std::out_of_range)
            << c.index << " of " << c.stream_length;
    }
    EXPECT_THROW((void)replication_engine(1, 0, 0), std::invalid_argument);
}

// Engines one per thread, each with its generators: the threads' variates
// are those of the same engines drawn one after another, and under
// ThreadSanitizer the run shows no race. The shared state is not drawn from.
TEST(LehmerEngine, EnginesOnePerThreadDrawWithoutRaces) {
#ifdef KALMIR_EMULATOR_STARTS_NO_THREADS
    GTEST_SKIP() << "this emulator hangs in starting a thread";
#endif
    constexpr int threads = 4;
    constexpr std::size_t draws = 20000;
    auto run = [](int replication, std::vector<float>& out) {
        LehmerEngine engine = replication_engine(7, static_cast<std::uint64_t>(replication), 1u << 20);
        ExponentialGenerator exponential(10.0f);
        NormalGenerator normal(0.0f, 1.0f);
        out.resize(draws);
        std::size_t i = 0;
        for (; i < draws / 2; ++i) {
            out[i] = to_single(i % 2 == 0 ? exponential.next(engine) : normal.next(engine));
        }
        detail::fill_from_engine(normal, engine, std::span<float>(out).subspan(i));
    };
    std::array<std::vector<float>, threads> alone;
    for (int t = 0; t < threads; ++t) run(t, alone[static_cast<std::size_t>(t)]);

    const std::uint32_t shared_before = RandomGenerator::shared_seed;
    std::array<std::vector<float>, threads> together;
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(run, t, std::ref(together[static_cast<std::size_t>(t)]));
    for (std::thread& worker : workers) worker.join();
    for (std::size_t t = 0; t < threads; ++t) EXPECT_EQ(together[t], alone[t]) << "thread " << t;
    EXPECT_EQ(RandomGenerator::shared_seed, shared_before);
}

// A caller's classes as 1.0 wrote them, overriding next() alone: one on the
// base, drawing through unit_draw and SharedSeedEngine, and one on a concrete
// generator. Each thread draws through next(engine) and a replication from
// engines of its own, with one object of each class for all the threads,
// while this thread draws from the shared state: every thread's variates are
// those it draws alone, the shared state's too, and under ThreadSanitizer the
// run shows no race (a loan of the shared state would race with this
// thread's draws).
class SumOfTwo : public RandomGenerator {
public:
    using RandomGenerator::next;
    extended next() override { return unit_draw() + widen(SharedSeedEngine{}()); }
};
class ShiftedExponential : public ExponentialGenerator {
public:
    ShiftedExponential() : ExponentialGenerator(10.0f) {}
    extended next() override { return ExponentialGenerator::next() + widen(1); }
};

TEST(LehmerEngine, ACallersNextOnlyClassesDrawFromEnginesOnePerThreadWithoutRaces) {
#ifdef KALMIR_EMULATOR_STARTS_NO_THREADS
    GTEST_SKIP() << "this emulator hangs in starting a thread";
#endif
    constexpr int threads = 4;
    constexpr std::size_t draws = 6000;
    SumOfTwo sum;
    ShiftedExponential shifted;
    auto run = [&](int replication, std::vector<extended>& out) {
        const auto index = static_cast<std::uint64_t>(replication);
        LehmerEngine engine = replication_engine(11, index, 1u << 20);
        ReplicationEngine checked(12, index, 1u << 20);
        RandomGenerator& shifted_as_base = shifted;
        out.clear();
        for (std::size_t i = 0; i < draws; ++i) {
            out.push_back(i % 3 == 0 ? sum.next(engine) : shifted_as_base.next(engine));
            out.push_back(checked.draw(i % 2 == 0 ? static_cast<RandomGenerator&>(sum) : shifted));
        }
        out.push_back(widen(engine.state()));
        out.push_back(widen(checked.engine().state()));
        out.push_back(widen(static_cast<std::uint32_t>(checked.used())));
    };
    auto shared_draws = [&](std::vector<extended>& out) {
        out.clear();
        for (std::size_t i = 0; i < 4 * draws; ++i) out.push_back(i % 2 == 0 ? sum.next() : shifted.next());
    };
    std::array<std::vector<extended>, threads> alone;
    for (int t = 0; t < threads; ++t) run(t, alone[static_cast<std::size_t>(t)]);
    seed_shared_state(99);
    std::vector<extended> shared_alone;
    shared_draws(shared_alone);

    // The variates from the engines are those of each class's next() from
    // the engine's state.
    {
        LehmerEngine engine = replication_engine(11, 0, 1u << 20);
        RandomGenerator::shared_seed = engine.state();
        EXPECT_TRUE(sum.next() == alone[0][0]);
        EXPECT_TRUE(shifted.next() == alone[0][2]);
    }

    seed_shared_state(99);
    std::array<std::vector<extended>, threads> together;
    std::vector<extended> shared_together;
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(run, t, std::ref(together[static_cast<std::size_t>(t)]));
    shared_draws(shared_together);
    for (std::thread& worker : workers) worker.join();
    for (std::size_t t = 0; t < threads; ++t) EXPECT_TRUE(together[t] == alone[t]) << "thread " << t;
    EXPECT_TRUE(shared_together == shared_alone);
}

}  // namespace

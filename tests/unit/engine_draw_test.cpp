// SPDX-License-Identifier: MIT
// The draws from an engine however a generator is held, the distance between
// engines, and replications that keep to their length.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "random/distribution_generators.h"
#include "random/lehmer_engine.h"
#include "random/random_generator.h"
#include "random/shared_seed_engine.h"

#include "tests/unit/under_emulator.h"

using namespace kalmir;

namespace {

// A consumer's own generator on the family's base, as 1.0 allowed: it
// overrides next() alone and draws through unit_draw, so the base's engine
// draw serves it (the using-declaration lets its own type call next(engine)).
class TriangularGenerator : public RandomGenerator {
public:
    using RandomGenerator::next;
    extended next() override { return unit_draw() + unit_draw(); }
};

// The same as a class written for 1.0 would be, without the
// using-declaration: it compiles, and draws from an engine through its base.
class CountingGenerator : public RandomGenerator {
public:
    extended next() override { return widen(static_cast<std::uint32_t>(SharedSeedEngine{}() % 100u)); }
};

// A consumer's own class on a concrete generator that changes next(): it
// overrides the engine draw as well, with the base's default.
class ShiftedExponentialGenerator : public ExponentialGenerator {
public:
    ShiftedExponentialGenerator() : ExponentialGenerator(3.0f) {}
    extended next() override { return ExponentialGenerator::next() + widen(1); }
    // The base's default on purpose, not ExponentialGenerator's exponential.
    extended next(LehmerEngine& engine) override {
        return RandomGenerator::next(engine);  // NOLINT(bugprone-parent-virtual-call)
    }
};

// A caller's class on each generator of the library that overrides next()
// alone, as 1.0 allowed: the generator's next(engine) finds it and draws its
// next() from the engine.
template <class Base>
class NextOnly : public Base {
public:
    using Base::Base;
    using Base::next;
    extended next() override { return Base::next() * widen(2) + widen(1); }
};

// One that overrides both, its next(engine) calling the base's by name, as
// the 2.0 documentation advised: that call draws the base's distribution.
template <class Base>
class NextAndEngineNext : public Base {
public:
    using Base::Base;
    extended next() override { return Base::next() - widen(3); }
    extended next(LehmerEngine& engine) override { return Base::next(engine) - widen(3); }
};

// One that overrides neither.
template <class Base>
class Renamed : public Base {
public:
    using Base::Base;
};

// One way of holding a generator: the reference's name and the draw through it.
struct Holding {
    std::string as;
    std::function<extended(LehmerEngine&)> draw;
};

struct Generator {
    std::string name;
    std::shared_ptr<RandomGenerator> object;
    std::vector<Holding> holdings;  // itself, each base, RandomGenerator
};

template <class Base, class G>
Holding holding_as(std::string as, std::shared_ptr<G> object) {
    return {std::move(as), [object](LehmerEngine& engine) {
                Base& base = *object;
                return base.next(engine);
            }};
}

template <class G, class... Bases>
Generator held(std::string name, std::shared_ptr<G> object, std::vector<std::string> base_names) {
    Generator generator{std::move(name), object, {holding_as<G>("itself", object)}};
    std::size_t at = 0;
    (generator.holdings.push_back(holding_as<Bases>(base_names.at(at++), object)), ...);
    return generator;
}

std::vector<Generator> generators() {
    return {
        held<UniformGenerator, RandomGenerator>(
            "uniform 2 10", std::make_shared<UniformGenerator>(2.0f, 10.0f), {"RandomGenerator"}),
        held<ExponentialGenerator, RandomGenerator>(
            "exponential 10", std::make_shared<ExponentialGenerator>(10.0f), {"RandomGenerator"}),
        held<NormalGenerator, RandomGenerator>("normal 10 2", std::make_shared<NormalGenerator>(10.0f, 2.0f),
                                               {"RandomGenerator"}),
        held<ErlangGenerator, ExponentialGenerator, RandomGenerator>(
            "Erlang 10 2", std::make_shared<ErlangGenerator>(10.0f, std::int16_t{2}),
            {"ExponentialGenerator", "RandomGenerator"}),
        held<ErlangGenerator, ExponentialGenerator, RandomGenerator>(
            "Erlang 2 10", std::make_shared<ErlangGenerator>(2.0f, std::int16_t{10}),
            {"ExponentialGenerator", "RandomGenerator"}),
        held<ConstantGenerator, RandomGenerator>("constant 2.5", std::make_shared<ConstantGenerator>(2.5f),
                                                 {"RandomGenerator"}),
        held<TriangularGenerator, RandomGenerator>(
            "a consumer's on RandomGenerator", std::make_shared<TriangularGenerator>(), {"RandomGenerator"}),
        [] {
            const auto counting = std::make_shared<CountingGenerator>();
            return Generator{"a 1.0 consumer's on RandomGenerator",
                             counting,
                             {holding_as<RandomGenerator>("RandomGenerator", counting)}};
        }(),
        held<ShiftedExponentialGenerator, ExponentialGenerator, RandomGenerator>(
            "a consumer's on ExponentialGenerator", std::make_shared<ShiftedExponentialGenerator>(),
            {"ExponentialGenerator", "RandomGenerator"}),
        held<NextOnly<UniformGenerator>, UniformGenerator, RandomGenerator>(
            "next() alone on the uniform", std::make_shared<NextOnly<UniformGenerator>>(2.0f, 10.0f),
            {"UniformGenerator", "RandomGenerator"}),
        held<NextOnly<ExponentialGenerator>, ExponentialGenerator, RandomGenerator>(
            "next() alone on the exponential", std::make_shared<NextOnly<ExponentialGenerator>>(10.0f),
            {"ExponentialGenerator", "RandomGenerator"}),
        held<NextOnly<NormalGenerator>, NormalGenerator, RandomGenerator>(
            "next() alone on the normal", std::make_shared<NextOnly<NormalGenerator>>(10.0f, 2.0f),
            {"NormalGenerator", "RandomGenerator"}),
        held<NextOnly<ErlangGenerator>, ErlangGenerator, ExponentialGenerator, RandomGenerator>(
            "next() alone on the Erlang", std::make_shared<NextOnly<ErlangGenerator>>(10.0f, std::int16_t{3}),
            {"ErlangGenerator", "ExponentialGenerator", "RandomGenerator"}),
        held<NextOnly<ConstantGenerator>, ConstantGenerator, RandomGenerator>(
            "next() alone on the constant", std::make_shared<NextOnly<ConstantGenerator>>(2.5f),
            {"ConstantGenerator", "RandomGenerator"}),
        held<NextAndEngineNext<ExponentialGenerator>, ExponentialGenerator, RandomGenerator>(
            "both on the exponential", std::make_shared<NextAndEngineNext<ExponentialGenerator>>(10.0f),
            {"ExponentialGenerator", "RandomGenerator"}),
        held<NextAndEngineNext<ErlangGenerator>, ErlangGenerator, ExponentialGenerator, RandomGenerator>(
            "both on the Erlang",
            std::make_shared<NextAndEngineNext<ErlangGenerator>>(10.0f, std::int16_t{3}),
            {"ErlangGenerator", "ExponentialGenerator", "RandomGenerator"}),
        held<NextAndEngineNext<NormalGenerator>, NormalGenerator, RandomGenerator>(
            "both on the normal", std::make_shared<NextAndEngineNext<NormalGenerator>>(10.0f, 2.0f),
            {"NormalGenerator", "RandomGenerator"}),
        held<Renamed<ErlangGenerator>, ErlangGenerator, ExponentialGenerator, RandomGenerator>(
            "neither on the Erlang", std::make_shared<Renamed<ErlangGenerator>>(10.0f, std::int16_t{3}),
            {"ErlangGenerator", "ExponentialGenerator", "RandomGenerator"}),
        held<Renamed<UniformGenerator>, UniformGenerator, RandomGenerator>(
            "neither on the uniform", std::make_shared<Renamed<UniformGenerator>>(2.0f, 10.0f),
            {"UniformGenerator", "RandomGenerator"}),
    };
}

// The figure: a class on the exponential that adds 1 in next() alone
// draws that next() from an engine, not the exponential.
TEST(EngineDraw, ACallersNextOnlyClassOnAGeneratorDrawsItsNextFromAnEngine) {
    NextOnly<ExponentialGenerator> twice_plus_one(10.0f);
    ExponentialGenerator plain(10.0f);
    LehmerEngine engine(5);
    LehmerEngine plain_engine(5);
    EXPECT_TRUE(twice_plus_one.next(engine) == plain.next(plain_engine) * widen(2) + widen(1));
    EXPECT_EQ(engine, plain_engine);
}

const std::uint64_t seeds[] = {1u, 3u, 42u, 16807u, 2147483646u, 1084121719u};

TEST(EngineDraw, EveryGeneratorThroughEveryReferenceDrawsAsNext) {
    constexpr int draws = 200;
    for (const Generator& generator : generators()) {
        for (const Holding& holding : generator.holdings) {
            for (const std::uint64_t seed : seeds) {
                LehmerEngine engine(seed);
                RandomGenerator::shared_seed = engine.state();
                const std::uint32_t kept = 977u;  // the shared state a lent draw must leave alone
                for (int i = 0; i < draws; ++i) {
                    const extended expected = generator.object->next();
                    const std::uint32_t expected_state = RandomGenerator::shared_seed;
                    RandomGenerator::shared_seed = kept;
                    const extended drawn = holding.draw(engine);
                    ASSERT_TRUE(drawn == expected)
                        << generator.name << " as " << holding.as << ", seed " << seed << ", variate " << i;
                    ASSERT_EQ(RandomGenerator::shared_seed, kept) << generator.name << " as " << holding.as;
                    ASSERT_EQ(engine.state(), expected_state)
                        << generator.name << " as " << holding.as << ", seed " << seed << ", variate " << i;
                    RandomGenerator::shared_seed = expected_state;
                }
            }
        }
    }
}

// The draw the report found wrong: an Erlang held as its base.
TEST(EngineDraw, AnErlangHeldAsItsBaseDrawsTheErlang) {
    ErlangGenerator erlang(10.0f, 2);
    ExponentialGenerator& base = erlang;
    LehmerEngine through_base(3);
    LehmerEngine direct(3);
    EXPECT_TRUE(base.next(through_base) == erlang.next(direct));
    EXPECT_EQ(through_base, direct);
}

// The default engine draw lends the shared state to next(), and puts it back
// when next() throws.
TEST(EngineDraw, TheDefaultDrawRestoresTheSharedStateWhenNextThrows) {
    class Failing : public RandomGenerator {
    public:
        extended next() override {
            unit_draw();
            throw std::runtime_error("no variate");
        }
    };
    Failing failing;
    RandomGenerator& base = failing;
    RandomGenerator::shared_seed = 5u;
    LehmerEngine engine(7);
    EXPECT_THROW(base.next(engine), std::runtime_error);
    EXPECT_EQ(RandomGenerator::shared_seed, 5u);
    EXPECT_EQ(engine, LehmerEngine(std::uint64_t{7} * 16807u));  // the draw next() made
}

constexpr std::uint64_t period = 2147483646u;  // 2^31 - 2

TEST(EngineDistance, CountsTheStepsBetweenTwoEngines) {
    // Every count from 0 to a few thousand, stepped one draw at a time.
    const int stepped = testing_support::under_emulator ? 300 : 3000;
    for (const std::uint64_t seed : seeds) {
        const LehmerEngine from(seed);
        LehmerEngine to = from;
        for (int steps = 0; steps <= stepped; ++steps) {
            ASSERT_EQ(to - from, static_cast<std::uint64_t>(steps)) << "seed " << seed;
            to();
        }
    }
    // Counts far apart, from discard (itself tested against stepping), taken
    // modulo the period; the prime factors and their powers of 2^31 - 2.
    const std::uint64_t counts[] = {0u,          1u,          2u,          9u,          18u,
                                    331u,        151u * 331u, 1u << 20,    1u << 30,    period / 2u,
                                    period - 2u, period - 1u, period,      period + 5u, 3u * period + 7u,
                                    1234567890u, 2000000000u, 1073741823u, 715827882u,  306783378u};
    for (const std::uint64_t seed : seeds) {
        for (const std::uint64_t count : counts) {
            const LehmerEngine from(seed);
            LehmerEngine to = from;
            to.discard(count);
            EXPECT_EQ(to - from, count % period) << "seed " << seed << ", count " << count;
        }
    }
}

TEST(EngineDistance, LeadsFromAnyStateToAnyOther) {
    std::mt19937_64 states(2026);
    std::uniform_int_distribution<std::uint32_t> state(1u, 2147483646u);
    for (int i = 0; i < 2000; ++i) {
        const LehmerEngine from(state(states));
        const LehmerEngine to(state(states));
        const std::uint64_t distance = to - from;
        ASSERT_LT(distance, period);
        LehmerEngine walked = from;
        walked.discard(distance);
        ASSERT_EQ(walked, to) << from << " to " << to;
        ASSERT_EQ((from - to + distance) % period, 0u) << from << " to " << to;
    }
}

// The report's run: 2^20 normals from a replication of 2^20 draws take
// 2,668,482 of them, which the distance shows afterwards.
TEST(EngineDistance, ShowsWhereAReplicationRanPastItsLength) {
    if (testing_support::under_emulator) GTEST_SKIP() << "2^20 normal variates";
    constexpr std::uint64_t length = 1u << 20;
    const LehmerEngine start = replication_engine(1, 0, length);
    LehmerEngine engine = start;
    NormalGenerator normal(0.0f, 1.0f);
    for (std::uint64_t i = 0; i < length; ++i) normal.next(engine);
    EXPECT_EQ(engine - start, 2668482u);
    EXPECT_GT(engine - start, length);
}

TEST(ReplicationEngine, StopsAtTheVariateThatWouldRunPastItsLength) {
    const std::uint64_t lengths[] = {1u, 2u, 3u, 7u, 10u, 64u, 1000u};
    for (const Generator& generator : generators()) {
        for (const std::uint64_t length : lengths) {
            for (const std::uint64_t index : {0u, 1u, 5u}) {
                ReplicationEngine replication(42, index, length);
                LehmerEngine plain = replication_engine(42, index, length);
                const LehmerEngine start = plain;
                std::uint64_t variates = 0;
                const std::string where = generator.name + ", length " + std::to_string(length) + ", index " +
                                          std::to_string(index);
                // The plain engine draws the same variates, and the
                // distance from its start counts their draws.
                for (;; ++variates) {
                    const LehmerEngine before = plain;
                    const extended expected = generator.object->next(plain);
                    if (plain - start > length) {
                        EXPECT_THROW(replication.draw(*generator.object), std::out_of_range) << where;
                        EXPECT_EQ(replication.engine(), before) << where;
                        EXPECT_EQ(replication.used(), before - start) << where;
                        break;
                    }
                    ASSERT_TRUE(replication.draw(*generator.object) == expected) << where << ", " << variates;
                    ASSERT_EQ(replication.used(), plain - start) << where;
                    ASSERT_EQ(replication.engine(), plain) << where;
                    if (variates == length + 10) break;  // draws nothing: the constant
                }
                // Whole stretches of draws per variate: as many variates as
                // fit in the length.
                if (generator.name == "uniform 2 10" || generator.name == "exponential 10") {
                    EXPECT_EQ(variates, length) << where;
                } else if (generator.name == "Erlang 2 10") {
                    EXPECT_EQ(variates, length / 10u) << where;
                } else if (generator.name == "constant 2.5") {
                    EXPECT_EQ(variates, length + 10) << where;
                    EXPECT_EQ(replication.used(), 0u) << where;
                }
            }
        }
    }
}

TEST(ReplicationEngine, DrawsItsLengthAsAnEngineThenRefuses) {
    for (const std::uint64_t length : {1u, 2u, 100u, 4096u}) {
        ReplicationEngine replication(7, 3, length);
        LehmerEngine plain = replication_engine(7, 3, length);
        for (std::uint64_t i = 0; i < length; ++i) ASSERT_EQ(replication(), plain()) << length;
        EXPECT_EQ(replication.used(), length);
        EXPECT_THROW(replication(), std::out_of_range);
        EXPECT_EQ(replication.engine(), plain);
    }
    // A <random> distribution draws from it as from any engine.
    ReplicationEngine replication(7, 0, 1000);
    std::uniform_int_distribution<int> die(1, 6);
    for (int i = 0; i < 100; ++i) {
        const int face = die(replication);
        ASSERT_TRUE(face >= 1 && face <= 6);
    }
    EXPECT_GE(replication.used(), 100u);
}

TEST(ReplicationEngine, RefusesTheReplicationsReplicationEngineRefuses) {
    EXPECT_THROW(ReplicationEngine(1, 0, 0), std::invalid_argument);
    // 127 replications of 2^24 draws fit in the period, 128 would not.
    EXPECT_THROW(ReplicationEngine(1, 127, 1u << 24), std::out_of_range);
    const ReplicationEngine last(1, 126, 1u << 24);
    EXPECT_EQ(last.engine(), replication_engine(1, 126, 1u << 24));
    EXPECT_EQ(last.index(), 126u);
    EXPECT_EQ(last.length(), 1u << 24);
}

// A generator whose engine draw takes 3 states and then throws: the
// replication is as it was, the exception passes on, and the length still
// holds: a replication of 5 draws then gives 5 exponentials and refuses the
// sixth.
TEST(ReplicationEngine, AGeneratorThatThrowsLeavesTheReplicationAsItWas) {
    class ThreeThenThrow : public RandomGenerator {
    public:
        using RandomGenerator::next;
        extended next() override { return unit_draw(); }
        extended next(LehmerEngine& engine) override {
            engine();
            engine();
            engine();
            throw std::runtime_error("no variate");
        }
    };
    ThreeThenThrow throwing;
    ExponentialGenerator exponential(10.0f);
    ReplicationEngine replication(42, 2, 5);
    const ReplicationEngine before = replication;
    EXPECT_THROW(replication.draw(throwing), std::runtime_error);
    EXPECT_THROW(throwing.next(replication), std::runtime_error);
    EXPECT_EQ(replication, before);
    EXPECT_EQ(replication.used(), 0u);
    LehmerEngine plain = replication_engine(42, 2, 5);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(replication.draw(exponential) == exponential.next(plain)) << i;
    EXPECT_EQ(replication.used(), 5u);
    EXPECT_THROW(replication.draw(exponential), std::out_of_range);
}

// generator.next(replication) is replication.draw(generator), for every
// generator however it is held: the same variates, counted and checked.
TEST(ReplicationEngine, GeneratorsDrawFromItAsFromAnEngine) {
    for (const Generator& generator : generators()) {
        ReplicationEngine by_draw(9, 1, 50);
        ReplicationEngine by_next(9, 1, 50);
        for (int i = 0;; ++i) {
            bool drawn = true;
            extended expected{};
            try {
                expected = by_draw.draw(*generator.object);
            } catch (const std::out_of_range&) {
                drawn = false;
            }
            if (!drawn) {
                EXPECT_THROW(generator.object->next(by_next), std::out_of_range) << generator.name;
                EXPECT_EQ(by_next, by_draw) << generator.name;
                break;
            }
            ASSERT_TRUE(generator.object->next(by_next) == expected) << generator.name << ", " << i;
            ASSERT_EQ(by_next, by_draw) << generator.name;
            if (i == 60) break;  // the constant draws nothing
        }
    }
    // Through a concrete generator's own type too.
    NormalGenerator normal(0.0f, 1.0f);
    ReplicationEngine replication(3, 0, 1000);
    LehmerEngine plain = replication_engine(3, 0, 1000);
    EXPECT_TRUE(normal.next(replication) == normal.next(plain));
    EXPECT_EQ(replication.engine(), plain);
}

// The message of a refused variate names the replication's index, its
// length, the draws made and the draws the variate took.
TEST(ReplicationEngine, NamesTheOverrunInItsMessage) {
    ErlangGenerator erlang(1.0f, std::int16_t{4});
    ReplicationEngine replication(5, 3, 10);
    replication.draw(erlang);
    replication.draw(erlang);
    try {
        replication.draw(erlang);
        FAIL() << "the third Erlang variate of order 4 fits in 10 draws";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(),
                     "kalmir::ReplicationEngine: replication 3, of length 10 draws, 8 draws made: "
                     "refused a variate that took 4 draws");
    }
    for (int i = 0; i < 2; ++i) replication();
    try {
        replication();
        FAIL() << "draw 11 of 10";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(),
                     "kalmir::ReplicationEngine: replication 3, of length 10 draws, 10 draws made: "
                     "refused a variate that took 1 draw");
    }
}

// The start, == and the text form: a checkpoint keeps the whole state (the
// draws made included), and a replication read back goes on as the one
// written would.
TEST(ReplicationEngine, RoundTripsItsWholeStateAndComparesIt) {
    ReplicationEngine replication(42, 7, 1000);
    EXPECT_EQ(replication.start(), replication_engine(42, 7, 1000));
    NormalGenerator normal(0.0f, 1.0f);
    for (int i = 0; i < 13; ++i) replication.draw(normal);
    EXPECT_EQ(replication.start(), replication_engine(42, 7, 1000));
    EXPECT_NE(replication, ReplicationEngine(42, 7, 1000));

    std::ostringstream out;
    out << replication;
    EXPECT_EQ(out.str(), std::to_string(replication_engine(42, 7, 1000).state()) + " 7 1000 " +
                             std::to_string(replication.used()));
    std::istringstream in(out.str());
    ReplicationEngine read(1, 0, 1);
    in >> read;
    ASSERT_FALSE(in.fail());
    EXPECT_EQ(read, replication);
    EXPECT_EQ(read.engine(), replication.engine());
    EXPECT_TRUE(read.draw(normal) == replication.draw(normal));

    // Each field counts in ==.
    const ReplicationEngine base(42, 7, 1000);
    ReplicationEngine one_draw(42, 7, 1000);
    one_draw();
    EXPECT_EQ(base, ReplicationEngine(42, 7, 1000));
    EXPECT_NE(base, one_draw);
    EXPECT_NE(base, ReplicationEngine(43, 7, 1000));
    EXPECT_NE(base, ReplicationEngine(42, 6, 1000));
    EXPECT_NE(base, ReplicationEngine(42, 7, 999));
}

// A text that is not a replication's state: failbit, the replication as it
// was.
TEST(ReplicationEngine, RejectsATextThatIsNotItsState) {
    const char* const table[] = {
        "",
        "16807 0 10",            // a field missing
        "0 0 10 0",              // start 0
        "2147483647 0 10 0",     // start past the states
        "16807 0 0 0",           // length 0
        "16807 0 10 11",         // more draws than the length
        "16807 127 16777216 0",  // past the period
        "16807 0 10 -1",
        "16807 0 10 1x",
        "16807,0,10,1",
        "16807 0 10 99999999999999999999",
    };
    for (const char* text : table) {
        std::istringstream in(text);
        ReplicationEngine replication(5, 1, 20);
        replication();
        const ReplicationEngine before = replication;
        in >> replication;
        EXPECT_TRUE(in.fail()) << '"' << text << '"';
        EXPECT_EQ(replication, before) << '"' << text << '"';
    }
    std::istringstream spaced("  16807\t0\n10 3 next");
    ReplicationEngine read(5, 1, 20);
    spaced >> read;
    ASSERT_FALSE(spaced.fail());
    EXPECT_EQ(read.start(), LehmerEngine(16807));
    EXPECT_EQ(read.used(), 3u);
    std::string rest;
    spaced >> rest;
    EXPECT_EQ(rest, "next");
}

}  // namespace

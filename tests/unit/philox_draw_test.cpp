// SPDX-License-Identifier: MIT
// The generators over both sources: every generator, from a LehmerEngine and
// from a PhiloxEngine, by value, through each of its bases and as a caller's
// class, against a computation of its arithmetic of its own here on the unit
// draws of a copy of the source; the fills against successive draws; a lent
// Philox engine; the Philox replication's count and overrun check.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "random/distribution_generators.h"
#include "random/internal/log.h"
#include "random/lehmer_engine.h"
#include "random/philox_engine.h"
#include "random/precision.h"
#include "random/random_generator.h"
#include "random/shared_seed_engine.h"

#include "tests/unit/under_emulator.h"

using namespace kalmir;

namespace {

// --- The reference: each source's unit draw, computed here from the raw
// values, and each generator's arithmetic on those draws.

// A Lehmer state's unit draw: state * 2^-31.
struct LehmerUnits {
    LehmerEngine engine;
    extended operator()() { return widen(engine()) * widen(0x1p-31); }
};

// A Philox raw value's unit draw: its top 63 bits with the lowest set, over
// 2^63, formed as an integer times a power of two (both exact in extended).
struct PhiloxUnits {
    PhiloxEngine engine;
    extended operator()() {
        const std::uint64_t numerator = (engine() >> 1) | 1u;
        return widen(static_cast<std::int64_t>(numerator)) * widen(0x1p-63);
    }
};

extended log_of(extended u) {
    return widen(detail::ln(to_double(u)));
}

// The five generators' arithmetic as their descriptions give it.
template <class Units>
extended reference_of(const UniformGenerator& g, Units& u) {
    return u() * (widen(g.upper) - widen(g.lower)) + widen(g.lower);
}
template <class Units>
extended reference_of(const ExponentialGenerator& g, Units& u) {
    return -widen(g.mean) * log_of(u());
}
template <class Units>
extended reference_of(const NormalGenerator& g, Units& u) {
    for (;;) {
        const float x = to_single(widen(2) * u() - widen(1));
        const float y = to_single(widen(2) * u() - widen(1));
        const float s = to_single(widen(x) * widen(x) + widen(y) * widen(y));
        if (s >= 1.0f) continue;
        const double f = to_double(widen(detail::ln(static_cast<double>(s))) * widen(-2.0) / widen(s));
        const float w = to_single(widen(x) * widen(std::sqrt(f)));
        return widen(g.std_dev) * widen(w) + widen(g.mean);
    }
}
template <class Units>
extended reference_of(const ErlangGenerator& g, Units& u) {
    const float w = to_single(widen(g.mean) / widen(g.order));
    float sum = 0.0f;
    for (int stage = 0; stage < g.order; ++stage) sum = add_to_single(sum, -widen(w) * log_of(u()));
    return widen(sum);
}
template <class Units>
extended reference_of(const ConstantGenerator& g, Units& /*u*/) {
    return widen(g.value);
}

// --- Callers' classes.

// On a generator of the library, next() alone: its next(engine) finds it and
// lends the engine to it.
template <class Base>
class NextOnly : public Base {
public:
    using Base::Base;
    using Base::next;
    extended next() override { return Base::next() * widen(2) + widen(1); }
};

// On the base, next() alone, drawing through unit_draw.
class Triangular : public RandomGenerator {
public:
    using RandomGenerator::next;
    extended next() override { return unit_draw() + unit_draw(); }
};

// On the base, next() alone, drawing through SharedSeedEngine.
class Counting : public RandomGenerator {
public:
    using RandomGenerator::next;
    extended next() override { return widen(static_cast<std::uint32_t>(SharedSeedEngine{}() % 1000u)); }
};

// The same value, a zero's sign included (a unit draw that rounds to 1 in
// double gives the exponential's -0).
bool same_bits(extended a, extended b) {
    return a == b && std::signbit(to_double(a)) == std::signbit(to_double(b));
}

std::string bits(extended value) {
    return std::to_string(to_double(value));
}

// --- The table: a generator, its reference on units, and the ways it is held.

template <class Source>
using Draw = std::function<extended(Source&)>;

// A case: what a draw of the object gives from a source, however it is held,
// and the reference's draw on the unit draws of a copy of the source.
struct Case {
    std::string name;
    std::shared_ptr<RandomGenerator> object;
    std::vector<std::pair<std::string, Draw<PhiloxEngine>>> philox_draws;
    std::vector<std::pair<std::string, Draw<LehmerEngine>>> lehmer_draws;
    std::function<extended(PhiloxUnits&)> philox_reference;
    std::function<extended(LehmerUnits&)> lehmer_reference;
};

template <class Base, class G, class Source>
std::pair<std::string, Draw<Source>> through(std::string as, std::shared_ptr<G> object) {
    return {std::move(as), [object](Source& source) {
                Base& base = *object;
                return base.next(source);
            }};
}

template <class G, class... Bases>
Case case_of(std::string name, std::shared_ptr<G> object, std::vector<std::string> base_names,
             std::function<extended(const G&, PhiloxUnits&)> philox_reference,
             std::function<extended(const G&, LehmerUnits&)> lehmer_reference) {
    Case c{std::move(name),
           object,
           {through<G, G, PhiloxEngine>("by value", object)},
           {through<G, G, LehmerEngine>("by value", object)},
           [object, philox_reference](PhiloxUnits& u) { return philox_reference(*object, u); },
           [object, lehmer_reference](LehmerUnits& u) { return lehmer_reference(*object, u); }};
    std::size_t at = 0;
    (c.philox_draws.push_back(through<Bases, G, PhiloxEngine>(base_names.at(at), object)), ...);
    at = 0;
    (c.lehmer_draws.push_back(through<Bases, G, LehmerEngine>(base_names.at(at++), object)), ...);
    return c;
}

// A library generator's case: its own reference.
template <class G, class... Bases>
Case library_case(std::string name, std::shared_ptr<G> object, std::vector<std::string> base_names) {
    return case_of<G, Bases...>(
        std::move(name), object, std::move(base_names),
        [](const G& g, PhiloxUnits& u) { return reference_of(g, u); },
        [](const G& g, LehmerUnits& u) { return reference_of(g, u); });
}

// NextOnly<Base>'s: twice the base's variate plus one.
template <class Base, class... Args>
Case next_only_case(std::string name, Args... args) {
    using G = NextOnly<Base>;
    return case_of<G, Base, RandomGenerator>(
        std::move(name), std::make_shared<G>(args...), {"its base", "RandomGenerator"},
        [](const G& g, PhiloxUnits& u) {
            return reference_of(static_cast<const Base&>(g), u) * widen(2) + widen(1);
        },
        [](const G& g, LehmerUnits& u) {
            return reference_of(static_cast<const Base&>(g), u) * widen(2) + widen(1);
        });
}

// SharedSeedEngine's value from the lent Philox engine: the top 31 bits of a
// raw value, where they are a state of 1 to 2^31 - 2 (else the next value's).
std::uint32_t shared_engine_value(PhiloxEngine& engine) {
    for (;;) {
        const auto state = static_cast<std::uint32_t>(engine() >> 33);
        if (state != 0 && state != lehmer_modulus) return state;
    }
}

std::vector<Case> cases() {
    std::vector<Case> out;
    out.push_back(library_case<UniformGenerator, RandomGenerator>(
        "uniform 2 10", std::make_shared<UniformGenerator>(2.0f, 10.0f), {"RandomGenerator"}));
    out.push_back(library_case<UniformGenerator, RandomGenerator>(
        "uniform 5 5", std::make_shared<UniformGenerator>(5.0f, 5.0f), {"RandomGenerator"}));
    out.push_back(library_case<ExponentialGenerator, RandomGenerator>(
        "exponential 10", std::make_shared<ExponentialGenerator>(10.0f), {"RandomGenerator"}));
    out.push_back(library_case<ExponentialGenerator, RandomGenerator>(
        "exponential -3", std::make_shared<ExponentialGenerator>(-3.0f), {"RandomGenerator"}));
    out.push_back(library_case<NormalGenerator, RandomGenerator>(
        "normal 10 2", std::make_shared<NormalGenerator>(10.0f, 2.0f), {"RandomGenerator"}));
    out.push_back(library_case<NormalGenerator, RandomGenerator>(
        "normal 0 -7", std::make_shared<NormalGenerator>(0.0f, -7.0f), {"RandomGenerator"}));
    out.push_back(library_case<ErlangGenerator, ExponentialGenerator, RandomGenerator>(
        "Erlang 10 2", std::make_shared<ErlangGenerator>(10.0f, std::int16_t{2}),
        {"ExponentialGenerator", "RandomGenerator"}));
    out.push_back(library_case<ErlangGenerator, ExponentialGenerator, RandomGenerator>(
        "Erlang 1000 10", std::make_shared<ErlangGenerator>(1000.0f, std::int16_t{10}),
        {"ExponentialGenerator", "RandomGenerator"}));
    out.push_back(library_case<ConstantGenerator, RandomGenerator>(
        "constant 2.5", std::make_shared<ConstantGenerator>(2.5f), {"RandomGenerator"}));
    out.push_back(next_only_case<UniformGenerator>("next() alone on the uniform", 2.0f, 10.0f));
    out.push_back(next_only_case<ExponentialGenerator>("next() alone on the exponential", 10.0f));
    out.push_back(next_only_case<NormalGenerator>("next() alone on the normal", 10.0f, 2.0f));
    out.push_back(next_only_case<ErlangGenerator>("next() alone on the Erlang", 10.0f, std::int16_t{3}));
    out.push_back(next_only_case<ConstantGenerator>("next() alone on the constant", 2.5f));
    out.push_back(case_of<Triangular, RandomGenerator>(
        "a caller's on RandomGenerator, through unit_draw", std::make_shared<Triangular>(),
        {"RandomGenerator"}, [](const Triangular&, PhiloxUnits& u) { return u() + u(); },
        [](const Triangular&, LehmerUnits& u) { return u() + u(); }));
    out.push_back(case_of<Counting, RandomGenerator>(
        "a caller's on RandomGenerator, through SharedSeedEngine", std::make_shared<Counting>(),
        {"RandomGenerator"},
        [](const Counting&, PhiloxUnits& u) { return widen(shared_engine_value(u.engine) % 1000u); },
        [](const Counting&, LehmerUnits& u) { return widen(u.engine() % 1000u); }));
    return out;
}

// Philox starts: the default key at its first block, a key of both words
// with a counter of carries ahead, and engines part way into a block
// (positions 1 to 3), where a draw's first values come from the block drawn
// from last.
std::vector<PhiloxEngine> philox_starts() {
    std::vector<PhiloxEngine> starts = {
        PhiloxEngine(),
        PhiloxEngine(42),
        PhiloxEngine({0x0123456789ABCDEFu, 0xFEDCBA9876543210u}, {~0ull, ~0ull, 7u, 0u}),
    };
    for (unsigned ahead = 1; ahead <= 3; ++ahead) {
        PhiloxEngine e(20261225);
        e.discard(ahead);
        starts.push_back(e);
    }
    return starts;
}

std::vector<LehmerEngine> lehmer_starts() {
    return {LehmerEngine(1), LehmerEngine(2147483646), LehmerEngine(1766400000)};
}

constexpr int draws_per_case = 300;

TEST(SourcesDraw, EveryGeneratorHoweverHeldDrawsItsArithmeticOnEitherSourcesUnitDraws) {
    for (const Case& c : cases()) {
        for (const PhiloxEngine& start : philox_starts()) {
            for (const auto& [as, draw] : c.philox_draws) {
                PhiloxEngine engine = start;
                PhiloxUnits reference{start};
                for (int i = 0; i < draws_per_case; ++i) {
                    const extended expected = c.philox_reference(reference);
                    const extended actual = draw(engine);
                    ASSERT_TRUE(same_bits(actual, expected))
                        << c.name << " " << as << " from Philox, draw " << i << ": " << bits(actual)
                        << " against " << bits(expected);
                }
                EXPECT_EQ(engine, reference.engine) << c.name << " " << as << ": the engine's position";
            }
        }
        for (const LehmerEngine& start : lehmer_starts()) {
            for (const auto& [as, draw] : c.lehmer_draws) {
                LehmerEngine engine = start;
                LehmerUnits reference{start};
                for (int i = 0; i < draws_per_case; ++i) {
                    const extended expected = c.lehmer_reference(reference);
                    const extended actual = draw(engine);
                    ASSERT_TRUE(same_bits(actual, expected))
                        << c.name << " " << as << " from Lehmer, draw " << i << ": " << bits(actual)
                        << " against " << bits(expected);
                }
                EXPECT_EQ(engine, reference.engine) << c.name << " " << as << ": the engine's state";
            }
        }
    }
}

// The fills: values[i] is the i-th of successive next(engine) calls rounded
// once, through the object and through its base, for lengths about the fills'
// blocks; the engine is left where those calls leave it.
template <class Value, class Source>
void expect_fill_is_successive_draws(const Case& c, const Source& start, std::size_t count) {
    Source drawn = start;
    std::vector<Value> expected(count);
    for (Value& value : expected) {
        const extended x = c.object->next(drawn);
        if constexpr (std::is_same_v<Value, float>) {
            value = to_single(x);
        } else {
            value = to_double(x);
        }
    }
    Source filled = start;
    std::vector<Value> actual(count);
    c.object->fill(filled, std::span<Value>(actual));
    // Bit for bit; memcmp is not called on the empty fill's null data().
    ASSERT_EQ(count == 0 ? 0 : std::memcmp(actual.data(), expected.data(), count * sizeof(Value)), 0)
        << c.name << ": a fill of " << count << (sizeof(Value) == 4 ? " floats" : " doubles");
    EXPECT_EQ(filled, drawn) << c.name << ": after a fill of " << count;
}

TEST(SourcesFill, EveryFillIsSuccessiveDrawsRoundedOnceOnEitherSource) {
    const std::size_t counts[] = {0, 1, 3, 127, 128, 255, 256, 257, 1000, 4099};
    for (const Case& c : cases()) {
        for (const std::size_t count : counts) {
            for (const PhiloxEngine& start : philox_starts()) {
                expect_fill_is_successive_draws<float>(c, start, count);
                expect_fill_is_successive_draws<double>(c, start, count);
            }
            for (const LehmerEngine& start : lehmer_starts()) {
                expect_fill_is_successive_draws<float>(c, start, count);
                expect_fill_is_successive_draws<double>(c, start, count);
            }
        }
    }
}

// A loan inside a loan: a caller's next() under a Philox loan that draws a
// caller's class of its own from a Lehmer engine; each draw takes its own
// source, and the Philox loan comes back after the inner one.
class Nested : public RandomGenerator {
public:
    using RandomGenerator::next;
    LehmerEngine inner_engine{7};
    Triangular inner;
    extended next() override {
        const extended first = unit_draw();
        const extended inner_value = inner.next(inner_engine);
        return first * widen(1000) + inner_value + unit_draw();
    }
};

TEST(SourcesDraw, ALoanInsideAPhiloxLoanDrawsItsOwnSourceAndGivesThePhiloxBack) {
    Nested nested;
    PhiloxEngine engine(3);
    PhiloxUnits outer{PhiloxEngine(3)};
    LehmerUnits inner{LehmerEngine(7)};
    const std::uint32_t shared_before = RandomGenerator::shared_seed;
    for (int i = 0; i < 50; ++i) {
        const extended first = outer();
        const extended inner_value = inner() + inner();
        const extended expected = first * widen(1000) + inner_value + outer();
        ASSERT_TRUE(same_bits(nested.next(engine), expected)) << "draw " << i;
    }
    EXPECT_EQ(engine, outer.engine);
    EXPECT_EQ(nested.inner_engine, inner.engine);
    EXPECT_EQ(RandomGenerator::shared_seed, shared_before) << "no lent draw touches the shared state";
}

// A caller's next() that throws: the loan ends, and the engine keeps the draws
// made before the throw, as a Lehmer engine keeps its state's.
class ThrowsAfterOne : public RandomGenerator {
public:
    using RandomGenerator::next;
    extended next() override {
        (void)unit_draw();
        throw std::runtime_error("caller's");
    }
};

TEST(SourcesDraw, ThePhiloxLoanEndsWhenACallersNextThrows) {
    ThrowsAfterOne throwing;
    PhiloxEngine engine(5);
    EXPECT_THROW(throwing.next(engine), std::runtime_error);
    PhiloxEngine one_on(5);
    one_on();
    EXPECT_EQ(engine, one_on);
    // Outside the loan, unit_draw steps the shared state again.
    RandomGenerator::shared_seed = 1;
    Triangular triangular;
    (void)triangular.unit_draw();
    EXPECT_EQ(RandomGenerator::shared_seed, 16807u);
}

// Engines used one per thread, a caller's class included: each thread's
// draws are those of its engine alone (ThreadSanitizer sees no race).
TEST(SourcesDraw, PhiloxEnginesOnePerThreadDrawTheirOwnValues) {
#ifdef KALMIR_EMULATOR_STARTS_NO_THREADS
    GTEST_SKIP() << "this emulator hangs in starting a thread";
#endif
    NextOnly<ExponentialGenerator> shared_object(10.0f);
    constexpr int threads = 4;
    constexpr int each = 2000;
    std::vector<std::vector<extended>> drawn(threads, std::vector<extended>(each));
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        running.emplace_back([&, t] {
            PhiloxEngine engine = philox_replication_engine(11, static_cast<std::uint64_t>(t));
            for (extended& x : drawn[static_cast<std::size_t>(t)]) x = shared_object.next(engine);
        });
    }
    for (std::thread& thread : running) thread.join();
    for (int t = 0; t < threads; ++t) {
        PhiloxUnits reference{philox_replication_engine(11, static_cast<std::uint64_t>(t))};
        for (int i = 0; i < each; ++i) {
            const extended expected =
                reference_of(static_cast<const ExponentialGenerator&>(shared_object), reference) * widen(2) +
                widen(1);
            ASSERT_TRUE(same_bits(drawn[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)], expected))
                << "thread " << t << " draw " << i;
        }
    }
}

// --- The Philox replication: draws and fills counted, refused past the length.

TEST(PhiloxReplicationDraw, CountsEachVariatesRawDrawsAndRefusesTheOneThatWouldRunPast) {
    NormalGenerator normal(0.0f, 1.0f);
    ErlangGenerator erlang(10.0f, std::int16_t{3});
    PhiloxReplicationEngine replication(9, 2, 100);
    PhiloxEngine plain = philox_replication_engine(9, 2);
    std::uint64_t used = 0;
    for (;;) {
        const PhiloxReplicationEngine before = replication;
        PhiloxEngine next_plain = plain;
        const extended expected = normal.next(next_plain);
        const std::uint64_t takes = next_plain - plain;
        if (used + takes > 100) {
            EXPECT_THROW(replication.draw(normal), std::out_of_range);
            EXPECT_EQ(replication, before) << "a refused variate leaves the replication as it was";
            break;
        }
        ASSERT_TRUE(same_bits(replication.draw(normal), expected));
        used += takes;
        plain = next_plain;
        EXPECT_EQ(replication.used(), used);
        EXPECT_EQ(replication.engine(), plain);
    }
    // The same call through the generator, and the Erlang's three draws.
    PhiloxReplicationEngine short_one(9, 0, 7);
    EXPECT_NO_THROW(erlang.next(short_one));
    EXPECT_NO_THROW(erlang.next(short_one));
    EXPECT_EQ(short_one.used(), 6u);
    const PhiloxReplicationEngine before = short_one;
    try {
        erlang.next(short_one);
        ADD_FAILURE() << "the third Erlang variate would take draws 7 to 9 of 7";
    } catch (const std::out_of_range& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("replication 0"), std::string::npos) << message;
        EXPECT_NE(message.find("length 7"), std::string::npos) << message;
    }
    EXPECT_EQ(short_one, before);
}

TEST(PhiloxReplicationDraw, AFillIsItsDrawsOrNothing) {
    ExponentialGenerator exponential(10.0f);
    NormalGenerator normal(10.0f, 2.0f);
    // Within the length: the values of successive draws, counted.
    PhiloxReplicationEngine replication(4, 1, 3000);
    PhiloxReplicationEngine drawn = replication;
    std::vector<double> expected(1000);
    for (double& value : expected) value = to_double(drawn.draw(normal));
    std::vector<double> values(1000);
    replication.fill(normal, std::span<double>(values));
    EXPECT_EQ(values, expected);
    EXPECT_EQ(replication, drawn);
    // Past it: refused whole, the replication unchanged.
    PhiloxReplicationEngine tight(4, 1, 999);
    std::vector<float> floats(1000);
    EXPECT_THROW(tight.fill(exponential, std::span<float>(floats)), std::out_of_range);
    EXPECT_EQ(tight.used(), 0u);
    EXPECT_EQ(tight.engine(), philox_replication_engine(4, 1));
    // Exactly the length: taken.
    PhiloxReplicationEngine exact(4, 1, 1000);
    EXPECT_NO_THROW(exact.fill(exponential, std::span<float>(floats)));
    EXPECT_EQ(exact.used(), 1000u);
}

}  // namespace

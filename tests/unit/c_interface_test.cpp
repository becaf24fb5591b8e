// SPDX-License-Identifier: MIT
// The C interface (c/kalmir.h) against the C++ library it wraps: for each
// generator, the C draws from an engine, a replication and the shared state,
// as float, double and extended, and the C fills, give the C++ variates
// rounded once, and leave the source where C++ leaves it; the engine's own
// functions and the texts are the C++ ones. (The known-answer file from C
// and the statuses are the C programs of tests/c/.)
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "c/kalmir.h"
#include "console/number_text.h"
#include "random/distribution_generators.h"
#include "random/lehmer_engine.h"
#include "random/philox_engine.h"
#include "random/precision.h"
#include "random/random_generator.h"

using namespace kalmir;

namespace {

// The x87 fields of an extended value.
kalmir_extended bits_of(extended value) {
#if KALMIR_EXTENDED_IN_SOFTWARE
    // The software type already keeps the two fields apart, so they are handed over as they are,
    // with no assumption about its layout in memory.
    return {value.significand(), value.sign_exponent()};
#else
    // The x87 format stores 8 bytes of significand, then 2 bytes of sign and exponent. Only these
    // ten are copied, since the rest of the value's storage is padding with no defined content.
    // For 1.0 the fields are 0x8000000000000000 and 0x3FFF.
    kalmir_extended bits{};
    std::memcpy(&bits.significand, &value, 8);
    std::memcpy(&bits.sign_exponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
    return bits;
#endif
}

// One generator seen from both sides: the C++ object, and the C calls on its
// struct (the struct made by its _set function from the same parameters).
struct Case {
    // Shown in failure traces, but also read by the Philox replication test, which takes a name
    // beginning with "constant" to mean a generator that uses no engine draws. Renaming that case
    // changes what the test expects.
    std::string name;
    // A factory rather than an object, so each test gets a fresh C++ generator and the table can
    // still be copied.
    std::function<std::unique_ptr<RandomGenerator>()> cxx;
    // From here on the members are filled by position from KALMIR_TEST_CALLS, so both lists must
    // keep the same order. Each signature differs from the others in its source or value type or
    // in having a length, so a swapped pair fails to compile instead of testing the wrong call.
    std::function<kalmir_status(kalmir_engine*, float*)> draw_float;
    std::function<kalmir_status(kalmir_engine*, double*)> draw_double;
    std::function<kalmir_status(kalmir_engine*, kalmir_extended*)> draw_extended;
    std::function<kalmir_status(kalmir_replication*, double*)> draw_replication_double;
    std::function<kalmir_status(double*)> draw_shared_double;
    std::function<kalmir_status(kalmir_engine*, float*, std::size_t)> fill_float;
    std::function<kalmir_status(kalmir_engine*, double*, std::size_t)> fill_double;
    std::function<kalmir_status(kalmir_replication*, double*, std::size_t)> fill_replication_double;
    std::function<kalmir_status(float*, std::size_t)> fill_shared_float;
    // The same generator over the Philox source.
    std::function<kalmir_status(kalmir_philox*, float*)> draw_philox_float;
    std::function<kalmir_status(kalmir_philox*, double*)> draw_philox_double;
    std::function<kalmir_status(kalmir_philox*, kalmir_extended*)> draw_philox_extended;
    std::function<kalmir_status(kalmir_philox_replication*, double*)> draw_philox_replication_double;
    std::function<kalmir_status(kalmir_philox*, float*, std::size_t)> fill_philox_float;
    std::function<kalmir_status(kalmir_philox*, double*, std::size_t)> fill_philox_double;
    std::function<kalmir_status(kalmir_philox_replication*, float*, std::size_t)>
        fill_philox_replication_float;
};

// G is pasted into the C function names and g is the struct variable to pass, which lets two
// variables of one kind share the functions. The captures must be by value: the structs are locals
// of cases(), and the closures outlive them. Inside such a closure the copy is const, so the C
// functions have to take the generator as a pointer to const.
#define KALMIR_TEST_CALLS(G, g)                                                                            \
    [=](kalmir_engine* e, float* v) { return kalmir_##G##_draw_float(&g, e, v); },                         \
        [=](kalmir_engine* e, double* v) { return kalmir_##G##_draw_double(&g, e, v); },                   \
        [=](kalmir_engine* e, kalmir_extended* v) { return kalmir_##G##_draw_extended(&g, e, v); },        \
        [=](kalmir_replication* r, double* v) { return kalmir_##G##_draw_replication_double(&g, r, v); },  \
        [=](double* v) { return kalmir_##G##_draw_shared_double(&g, v); },                                 \
        [=](kalmir_engine* e, float* v, std::size_t n) { return kalmir_##G##_fill_float(&g, e, v, n); },   \
        [=](kalmir_engine* e, double* v, std::size_t n) { return kalmir_##G##_fill_double(&g, e, v, n); }, \
        [=](kalmir_replication* r, double* v, std::size_t n) {                                             \
            return kalmir_##G##_fill_replication_double(&g, r, v, n);                                      \
        },                                                                                                 \
        [=](float* v, std::size_t n) { return kalmir_##G##_fill_shared_float(&g, v, n); },                 \
        [=](kalmir_philox* e, float* v) { return kalmir_##G##_draw_philox_float(&g, e, v); },              \
        [=](kalmir_philox* e, double* v) { return kalmir_##G##_draw_philox_double(&g, e, v); },            \
        [=](kalmir_philox* e, kalmir_extended* v) { return kalmir_##G##_draw_philox_extended(&g, e, v); }, \
        [=](kalmir_philox_replication* r, double* v) {                                                     \
            return kalmir_##G##_draw_philox_replication_double(&g, r, v);                                  \
        },                                                                                                 \
        [=](kalmir_philox* e, float* v, std::size_t n) {                                                   \
            return kalmir_##G##_fill_philox_float(&g, e, v, n);                                            \
        },                                                                                                 \
        [=](kalmir_philox* e, double* v, std::size_t n) {                                                  \
            return kalmir_##G##_fill_philox_double(&g, e, v, n);                                           \
        },                                                                                                 \
        [=](kalmir_philox_replication* r, float* v, std::size_t n) {                                       \
            return kalmir_##G##_fill_philox_replication_float(&g, r, v, n);                                \
        }

// Builds the whole table anew on every call. Each entry gives the same parameters twice, once to
// the C setter and once to the C++ constructor; the two must be changed together, or the case
// compares different distributions.
std::vector<Case> cases() {
    std::vector<Case> out;
    kalmir_uniform uniform;
    kalmir_uniform_set(&uniform, 10.0f, 2.0f);
    out.push_back({"uniform(10,2)", [] { return std::make_unique<UniformGenerator>(10.0f, 2.0f); },
                   KALMIR_TEST_CALLS(uniform, uniform)});
    kalmir_exponential exponential;
    kalmir_exponential_set(&exponential, 10.0f);
    out.push_back({"exponential(10)", [] { return std::make_unique<ExponentialGenerator>(10.0f); },
                   KALMIR_TEST_CALLS(exponential, exponential)});
    kalmir_normal normal;
    kalmir_normal_set(&normal, -3.0f, 7.0f);
    out.push_back({"normal(-3,7)", [] { return std::make_unique<NormalGenerator>(-3.0f, 7.0f); },
                   KALMIR_TEST_CALLS(normal, normal)});
    kalmir_erlang erlang;
    kalmir_erlang_set(&erlang, 10.0f, -3);  // order 1, as in C++
    out.push_back({"erlang(10,-3)", [] { return std::make_unique<ErlangGenerator>(10.0f, std::int16_t{-3}); },
                   KALMIR_TEST_CALLS(erlang, erlang)});
    kalmir_erlang erlang3;
    // An order above 1 needs its own entry, because the -3 above is taken as 1. The macro then
    // gets the kind erlang and the variable erlang3.
    kalmir_erlang_set(&erlang3, 1000.0f, 3);
    out.push_back({"erlang(1000,3)",
                   [] { return std::make_unique<ErlangGenerator>(1000.0f, std::int16_t{3}); },
                   KALMIR_TEST_CALLS(erlang, erlang3)});
    kalmir_constant constant;
    kalmir_constant_set(&constant, -4.0f);  // 1, as in C++
    out.push_back({"constant(-4)", [] { return std::make_unique<ConstantGenerator>(-4.0f); },
                   KALMIR_TEST_CALLS(constant, constant)});
    return out;
}
#undef KALMIR_TEST_CALLS

// Used by several tests, among them one with a replication of length 1000. One variate may take
// more than one engine draw, so raising this number can exhaust that replication and make its
// draws fail; its length has to grow along with it.
constexpr int draws = 300;

TEST(CInterface, EachDrawIsTheCxxVariateRoundedOnceAndLeavesTheEngineAsCxxDoes) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const auto generator = c.cxx();
        LehmerEngine cxx(1766400000u);
        kalmir_engine e1, e2, e3;
        kalmir_engine_seed(&e1, 1766400000u);
        // Every draw advances its engine, so the three precisions each need their own copy of the
        // same starting state to see the same variates as the one C++ engine.
        e3 = e2 = e1;
        for (int i = 0; i < draws; ++i) {
            // The extended variate is the reference, and float and double are each rounded from it
            // directly. Going from extended to double to float would round twice and can end on a
            // neighbouring float.
            const extended x = generator->next(cxx);
            float f = 0;
            double d = 0;
            kalmir_extended b{};
            ASSERT_EQ(c.draw_float(&e1, &f), KALMIR_OK);
            ASSERT_EQ(c.draw_double(&e2, &d), KALMIR_OK);
            ASSERT_EQ(c.draw_extended(&e3, &b), KALMIR_OK);
            // Comparing bit patterns is stricter than comparing floats: it tells -0 from +0, which
            // == treats as equal.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(f), std::bit_cast<std::uint32_t>(to_single(x))) << i;
            EXPECT_EQ(d, to_double(x)) << i;
            EXPECT_EQ(b.sign_exponent, bits_of(x).sign_exponent) << i;
            EXPECT_EQ(b.significand, bits_of(x).significand) << i;
            // These assertions are fatal because engines that have parted once give different
            // variates from then on, and the first mismatch is the one that tells where.
            ASSERT_EQ(e1.state, cxx.state());
            ASSERT_EQ(e2.state, cxx.state());
            ASSERT_EQ(e3.state, cxx.state());
        }
    }
}

TEST(CInterface, ReplicationDrawsAreReplicationEngineDraws) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const auto generator = c.cxx();
        ReplicationEngine cxx(42, 3, 1000);
        kalmir_replication r;
        ASSERT_EQ(kalmir_replication_start(&r, 42, 3, 1000), KALMIR_OK);
        for (int i = 0; i < draws; ++i) {
            double d = 0;
            ASSERT_EQ(c.draw_replication_double(&r, &d), KALMIR_OK);
            EXPECT_EQ(d, to_double(cxx.draw(*generator))) << i;
            ASSERT_EQ(r.engine.state, cxx.engine().state());
            // The count is compared after every variate, not just at the end, so a variate that
            // takes several engine draws must add the same number on both sides.
            ASSERT_EQ(r.used, cxx.used());
        }
        // Drawing moves the engine and the used count only; the index and length given at the
        // start must still be there afterwards.
        EXPECT_EQ(r.index, 3u);
        EXPECT_EQ(r.length, 1000u);
    }
}

TEST(CInterface, SharedStateDrawsAreNextOfTheSharedState) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const auto generator = c.cxx();
        // Both languages draw from one and the same shared state, so they cannot be stepped side
        // by side like separate engines. The C++ run is finished and stored first, then the state
        // is set back and the C run repeats it.
        std::vector<extended> expected;
        RandomGenerator::shared_seed = 4000000000u;  // above the modulus, as a clock past 2038
        for (int i = 0; i < draws; ++i) expected.push_back(generator->next());
        // Has to be saved before the state is set back for the C run, since that overwrites it.
        const std::uint32_t after = RandomGenerator::shared_seed;
        // A state above the modulus is accepted as long as it is not a multiple of it: 4000000000
        // - 2147483647 = 1852516353, which is not zero.
        ASSERT_EQ(kalmir_shared_state_set(4000000000u), KALMIR_OK);
        for (int i = 0; i < draws; ++i) {
            double d = 0;
            ASSERT_EQ(c.draw_shared_double(&d), KALMIR_OK);
            EXPECT_EQ(d, to_double(expected[static_cast<std::size_t>(i)])) << i;
        }
        EXPECT_EQ(kalmir_shared_state(), after);
    }
}

TEST(CInterface, FillsAreTheSingleDrawsInTurn) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const auto generator = c.cxx();
        LehmerEngine cxx(7);
        std::vector<extended> expected;
        // One list of single draws serves as the reference for the engine fills and, further down,
        // for the shared-state fill, so the C++ engine must not be drawn from again before its
        // final state is compared.
        for (int i = 0; i < draws; ++i) expected.push_back(generator->next(cxx));
        std::vector<float> floats(draws);
        std::vector<double> doubles(draws);
        kalmir_engine e1, e2;
        kalmir_engine_seed(&e1, 7);
        e2 = e1;
        ASSERT_EQ(c.fill_float(&e1, floats.data(), floats.size()), KALMIR_OK);
        ASSERT_EQ(c.fill_double(&e2, doubles.data(), doubles.size()), KALMIR_OK);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(floats[i], to_single(expected[i])) << i;
            EXPECT_EQ(doubles[i], to_double(expected[i])) << i;
        }
        EXPECT_EQ(e1.state, cxx.state());
        EXPECT_EQ(e2.state, cxx.state());

        // A replication is a separate stream with its own count, so its reference values are drawn
        // afresh rather than taken from the list. The doubles are overwritten here, which is why
        // the engine fill is checked before this point.
        ReplicationEngine replication(7, 0, 5000);
        kalmir_replication r;
        kalmir_replication_start(&r, 7, 0, 5000);
        ASSERT_EQ(c.fill_replication_double(&r, doubles.data(), doubles.size()), KALMIR_OK);
        for (std::size_t i = 0; i < doubles.size(); ++i)
            EXPECT_EQ(doubles[i], to_double(replication.draw(*generator)));
        EXPECT_EQ(r.used, replication.used());

        // Writing the C++ variable directly is enough for the C fill to see it. The value 7 is
        // also the seed of the engine above, so the same list and the same final state are
        // expected.
        RandomGenerator::shared_seed = 7;
        ASSERT_EQ(c.fill_shared_float(floats.data(), floats.size()), KALMIR_OK);
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(floats[i], to_single(expected[i])) << i;
        EXPECT_EQ(RandomGenerator::shared_seed, cxx.state());
    }
}

TEST(CInterface, SharedStateAMultipleOfTheModulusIsNotDrawnFrom) {
    // Only C++ can write such a state; the C draws refuse it and leave it.
    for (const std::uint32_t state : {0u, 2147483647u, 4294967294u}) {
        // These are all the multiples of 2147483647 that fit in 32 bits: 0, the modulus, and 2 x
        // 2147483647 = 4294967294. Multiplying a state that is 0 modulo the modulus gives 0 again,
        // so nothing but zeros could follow.
        RandomGenerator::shared_seed = state;
        // The 5 is a marker that no refused call may overwrite; it is looked at after all four
        // calls.
        std::uint32_t value = 5;
        double unit = 5;
        kalmir_exponential exponential;
        kalmir_exponential_set(&exponential, 1.0f);
        kalmir_normal normal;
        kalmir_normal_set(&normal, 0.0f, 1.0f);  // would never accept a point
        float values[2] = {};
        EXPECT_EQ(kalmir_shared_draw(&value), KALMIR_INVALID_ARGUMENT);
        EXPECT_EQ(kalmir_shared_unit_draw(&unit), KALMIR_INVALID_ARGUMENT);
        EXPECT_EQ(kalmir_exponential_draw_shared_double(&exponential, &unit), KALMIR_INVALID_ARGUMENT);
        EXPECT_EQ(kalmir_normal_fill_shared_float(&normal, values, 2), KALMIR_INVALID_ARGUMENT);
        // Checked once after all the calls, so neither the raw draws, the variate nor the fill may
        // have stepped or reduced the state.
        EXPECT_EQ(RandomGenerator::shared_seed, state);
        EXPECT_EQ(value, 5u);
    }
}

// Engines one per thread, the generator structs shared and only read: the
// same variates as one after the other (and, under ThreadSanitizer, no race:
// the C layer touches nothing but its arguments).
TEST(CInterface, EnginesOnePerThreadDrawAsInOneThread) {
#ifdef KALMIR_EMULATOR_STARTS_NO_THREADS
    // The skip returns from the test at once, so the thread code below is compiled but not run
    // there.
    GTEST_SKIP() << "this emulator hangs in starting a thread";
#endif
    kalmir_normal normal;
    kalmir_normal_set(&normal, 10.0f, 2.0f);
    kalmir_erlang erlang;
    kalmir_erlang_set(&erlang, 10.0f, 3);
    constexpr std::size_t threads = 4;
    constexpr std::size_t count = 2000;
    // The argument named seed is passed as the replication index, with 5 as the actual seed, so
    // each thread gets its own stretch of one stream, 100000 draws long. The lambda only reads the
    // captured generators and writes to the vector it was given, which is what lets the threads
    // run without a lock.
    const auto run = [&](std::uint64_t seed, std::vector<double>& out) {
        kalmir_replication replication;
        kalmir_replication_start(&replication, 5, seed, 100000);
        // A copy of the starting state. The normal fill advances this copy and leaves the
        // replication's engine and count alone, so the Erlang fill still begins at the start of
        // the replication.
        kalmir_engine engine = replication.engine;
        // Room for both results: elements 0 to 1999 take the normal variates and 2000 to 3999 the
        // Erlang ones.
        out.resize(2 * count);
        kalmir_normal_fill_double(&normal, &engine, out.data(), count);
        kalmir_erlang_fill_replication_double(&erlang, &replication, out.data() + count, count);
    };
    // Both outer vectors get their full size here and are not resized later, so the references
    // handed to the threads stay valid while they run.
    std::vector<std::vector<double>> alone(threads), together(threads);
    for (std::size_t t = 0; t < threads; ++t) run(t, alone[t]);
    std::vector<std::thread> workers;
    // std::thread copies its arguments, and the lambda takes a non-const reference, so std::ref is
    // needed to have the thread write into the vector itself.
    for (std::size_t t = 0; t < threads; ++t) workers.emplace_back(run, t, std::ref(together[t]));
    // Joining must come before the comparison, so that the results are complete and visible here,
    // and before the vector goes away, since destroying a joinable thread ends the program.
    for (std::thread& worker : workers) worker.join();
    for (std::size_t t = 0; t < threads; ++t) EXPECT_EQ(together[t], alone[t]) << t;
}

TEST(CInterface, EngineFunctionsAreLehmerEngines) {
    // The seeds lie on both sides of the modulus M = 2147483647 and of 32 bits. 0 and M are both 0
    // modulo M, 2147483648 leaves 1, and UINT64_MAX leaves 3, because 2^62 leaves 1 and so 2^64
    // leaves 4.
    const std::uint64_t seeds[] = {0, 1, 42, 2147483647u, 2147483648u, 4000000000u, UINT64_MAX};
    for (const std::uint64_t seed : seeds) {
        SCOPED_TRACE(seed);
        LehmerEngine cxx(seed);
        kalmir_engine e;
        ASSERT_EQ(kalmir_engine_seed(&e, seed), KALMIR_OK);
        EXPECT_EQ(e.state, cxx.state());
        std::uint32_t value = 0;
        ASSERT_EQ(kalmir_engine_draw(&e, &value), KALMIR_OK);
        EXPECT_EQ(value, cxx());
        double unit = 0;
        ASSERT_EQ(kalmir_engine_unit_draw(&e, &unit), KALMIR_OK);
        // The unit draw is the state times 2^-31. A state has at most 31 bits, so the double is
        // exact and can be compared with ==, and the largest, 2147483646 / 2147483648, stays below
        // 1.
        EXPECT_EQ(unit, static_cast<double>(cxx()) * 0x1p-31);
        // Taken after the two draws and before the jump, as is its C++ counterpart, so both
        // distances span the discard alone.
        const kalmir_engine before = e;
        ASSERT_EQ(kalmir_engine_discard(&e, 123456789012ull), KALMIR_OK);
        const LehmerEngine cxx_before = cxx;
        cxx.discard(123456789012ull);
        EXPECT_EQ(e.state, cxx.state());
        std::uint64_t distance = 0;
        // The later engine comes first, as in the C++ subtraction. An engine has fewer than 2^31
        // states, so 123456789012 steps go round its cycle more than once, and the distance is
        // compared with the C++ one rather than with the number of steps discarded.
        ASSERT_EQ(kalmir_engine_distance(&e, &before, &distance), KALMIR_OK);
        EXPECT_EQ(distance, cxx - cxx_before);

        char text[KALMIR_ENGINE_TEXT_SIZE];
        std::size_t length = 0;
        ASSERT_EQ(kalmir_engine_text(&e, text, sizeof text, &length), KALMIR_OK);
        EXPECT_EQ(std::string(text), std::to_string(cxx.state()));
        // The reported length leaves out the terminating null, which the buffer size has to
        // include.
        EXPECT_EQ(length, std::strlen(text));
        kalmir_engine read;
        // Reading takes white space on either side of the number, so a line read from a file with
        // its newline still on it is accepted.
        ASSERT_EQ(kalmir_engine_read_text(&read, (" " + std::string(text) + "\n").c_str()), KALMIR_OK);
        EXPECT_EQ(read.state, e.state);
    }
    kalmir_engine top;
    // The largest state, one below the modulus, has as many digits as any state can have, which
    // makes it the case that tests the buffer size.
    ASSERT_EQ(kalmir_engine_read_text(&top, "2147483646"), KALMIR_OK);
    EXPECT_EQ(top.state, 2147483646u);
    char text[KALMIR_ENGINE_TEXT_SIZE];
    // The length is optional: a null pointer is accepted and the text is still written.
    ASSERT_EQ(kalmir_engine_text(&top, text, sizeof text, nullptr), KALMIR_OK);  // ten digits fit
    EXPECT_STREQ(text, "2147483646");
}

TEST(CInterface, ReplicationEngineIsTheCxxOne) {
    kalmir_engine e;
    // Replication 126 ends after 127 x 16777216 = 2130706432 draws, still within the 2147483646
    // nonzero states. The next one would end at 2147483648, past them, so this is the last that
    // fits whole.
    ASSERT_EQ(kalmir_replication_engine(&e, 42, 126, 1u << 24), KALMIR_OK);
    EXPECT_EQ(e.state, replication_engine(42, 126, 1u << 24).state());
    kalmir_replication r;
    // Replication 1 starts one length into the stream, so 9999 draws are skipped and the first one
    // made is number 10,000.
    ASSERT_EQ(kalmir_replication_start(&r, 1, 1, 9999), KALMIR_OK);
    std::uint32_t first = 0;
    ASSERT_EQ(kalmir_replication_draw(&r, &first), KALMIR_OK);
    EXPECT_EQ(first, 1043618065u);  // the 10,000th state of seed 1
    EXPECT_EQ(r.used, 1u);
}

TEST(CInterface, TextsAreTheConsoleTexts) {
    char buffer[KALMIR_NUMBER_TEXT_SIZE];
    std::size_t length = 0;
    for (const std::int32_t value : {0, -1, 42, INT32_MIN, INT32_MAX}) {
        ASSERT_EQ(kalmir_integer_text(value, buffer, sizeof buffer, &length), KALMIR_OK);
        EXPECT_EQ(std::string(buffer, length), integer_text(value).view());
    }
    // 16777217 is 2^24 + 1, which a float cannot hold, and 1e300 is far beyond its range, so a
    // conversion that passed through single precision would show. Signed zeros and infinities have
    // texts of their own to agree on.
    for (const double value :
         {0.0, -0.0, 117.58011852, 1e-5, 16777216.0, 16777217.0, 1e300, -2.5e-300, 1.0 / 0.0, -1.0 / 0.0}) {
        ASSERT_EQ(kalmir_real_text(value, buffer, sizeof buffer, &length), KALMIR_OK);
        EXPECT_EQ(std::string(buffer, length), real_text(widen(value)).view()) << value;
    }
    ExponentialGenerator exponential(10.0f);
    LehmerEngine engine(1);
    for (int i = 0; i < 50; ++i) {
        const extended x = exponential.next(engine);
        // The variate goes over as its two fields, since a double could not carry all of its 64
        // significand bits.
        ASSERT_EQ(kalmir_real_text_extended(bits_of(x), buffer, sizeof buffer, &length), KALMIR_OK);
        EXPECT_EQ(std::string(buffer, length), real_text(x).view());
    }
}

// --- The Philox source: the C engine is the C++ one, draw by draw, over
// block ends and the counter's wrap, and its text, distance and replications
// are C++'s.
TEST(CInterface, PhiloxDrawsAreTheCxxEnginesDraws) {
    const std::uint64_t ones = ~std::uint64_t{0};
    const std::uint64_t key[2] = {0x243f6a8885a308d3u, ones};
    // The lowest word comes first, so this is 2^256 - 2, two steps before the wrap. With four
    // words to a block, the eleven draws below reach a third block, and the carry runs through all
    // four words to zero.
    const std::uint64_t counter[4] = {ones - 1, ones, ones, ones};
    kalmir_philox c;
    ASSERT_EQ(kalmir_philox_seed_key(&c, key, counter), KALMIR_OK);
    PhiloxEngine cxx({key[0], key[1]}, {counter[0], counter[1], counter[2], counter[3]});
    for (int i = 0; i < 11; ++i) {
        std::uint64_t value = 0;
        ASSERT_EQ(kalmir_philox_draw(&c, &value), KALMIR_OK);
        EXPECT_EQ(value, cxx()) << i;
        // The counter stays the same for several draws, so the position within the block has to be
        // compared too.
        EXPECT_EQ(c.position, cxx.position());
        EXPECT_EQ(std::memcmp(c.counter, cxx.counter().data(), sizeof c.counter), 0);
    }
    std::uint64_t values[7];
    // Eleven draws leave the engine at 11 mod 4 = 3, the last word of a block. Seven more values
    // are then that one word, a whole block of four and two words of the next, so the fill meets a
    // partial block at both ends.
    ASSERT_EQ(kalmir_philox_fill(&c, values, 7), KALMIR_OK);
    for (const std::uint64_t value : values) EXPECT_EQ(value, cxx());
    kalmir_extended unit{};
    ASSERT_EQ(kalmir_philox_unit_draw_extended(&c, &unit), KALMIR_OK);
    const kalmir_extended expected = bits_of(unit_draw_of_raw(cxx()));
    EXPECT_EQ(unit.sign_exponent, expected.sign_exponent);
    EXPECT_EQ(unit.significand, expected.significand);

    kalmir_philox start;
    ASSERT_EQ(kalmir_philox_seed(&start, 42), KALMIR_OK);
    kalmir_philox far = start;
    // 1000000000003 is 4 x 250000000000 + 3, so the jump ends inside a block, not at its edge.
    ASSERT_EQ(kalmir_philox_discard(&far, 1000000000003u), KALMIR_OK);
    std::uint64_t distance = 0;
    ASSERT_EQ(kalmir_philox_distance(&far, &start, &distance), KALMIR_OK);
    // Unlike the Lehmer engine, this one has a cycle far longer than the jump, so the distance is
    // exactly the number discarded.
    EXPECT_EQ(distance, 1000000000003u);
    PhiloxEngine far_cxx(42);
    far_cxx.discard(1000000000003u);
    std::uint64_t value = 0;
    ASSERT_EQ(kalmir_philox_draw(&far, &value), KALMIR_OK);
    EXPECT_EQ(value, far_cxx());

    char text[KALMIR_PHILOX_TEXT_SIZE];
    std::size_t length = 0;
    // Both engines have made one draw since the jump, so they stand at the same point and their
    // texts can be compared.
    ASSERT_EQ(kalmir_philox_text(&far, text, sizeof text, &length), KALMIR_OK);
    std::ostringstream out;
    out << far_cxx;
    EXPECT_EQ(std::string(text, length), out.str());
    kalmir_philox read;
    ASSERT_EQ(kalmir_philox_read_text(&read, " 1 2 3 4 5 6 2 "), KALMIR_OK);
    std::istringstream in("1 2 3 4 5 6 2");
    PhiloxEngine read_cxx;
    in >> read_cxx;
    ASSERT_EQ(kalmir_philox_draw(&read, &value), KALMIR_OK);
    EXPECT_EQ(value, read_cxx());
    // The longest text fits the size the header gives.
    const std::uint64_t all[4] = {ones, ones, ones, ones};
    kalmir_philox largest;
    // Each all-ones word prints as 18446744073709551615, the longest a 64-bit word can be. The
    // array of four also serves as the key, of which two words are used.
    ASSERT_EQ(kalmir_philox_seed_key(&largest, all, all), KALMIR_OK);
    ASSERT_EQ(kalmir_philox_text(&largest, text, sizeof text, &length), KALMIR_OK);
    // The added 1 is the terminating null, so the constant is exactly large enough, with nothing
    // to spare.
    EXPECT_EQ(length + 1, std::size_t{KALMIR_PHILOX_TEXT_SIZE});
}

TEST(CInterface, PhiloxReplicationIsTheCxxOne) {
    const std::uint64_t key[2] = {7u, 8u};
    kalmir_philox_replication c;
    ASSERT_EQ(kalmir_philox_replication_start(&c, key, 5, 6), KALMIR_OK);
    PhiloxReplicationEngine cxx(PhiloxEngine::key_type{7u, 8u}, 5, 6);
    // Six draws use up the length of 6 completely; the refusal that follows is therefore at the
    // exact limit, and the count must stay at 6.
    for (int i = 0; i < 6; ++i) {
        std::uint64_t value = 0;
        ASSERT_EQ(kalmir_philox_replication_draw(&c, &value), KALMIR_OK);
        EXPECT_EQ(value, cxx());
    }
    std::uint64_t value = 0;
    EXPECT_EQ(kalmir_philox_replication_draw(&c, &value), KALMIR_PAST_LENGTH);
    EXPECT_EQ(c.used, 6u);
}

// --- The generators over the Philox source: each C draw and fill is the C++
// variate of the same engine rounded once, the engine left where C++ leaves
// it; a replication counts the draws and refuses, unchanged, a variate or a
// fill past its length.

// The same key, counter and position (the structs' padding aside).
bool same(const kalmir_philox& a, const kalmir_philox& b) {
    return std::memcmp(a.key, b.key, sizeof a.key) == 0 &&
           std::memcmp(a.counter, b.counter, sizeof a.counter) == 0 && a.position == b.position;
}
bool same(const kalmir_philox_replication& a, const kalmir_philox_replication& b) {
    return same(a.engine, b.engine) && a.index == b.index && a.length == b.length && a.used == b.used;
}

TEST(CInterface, PhiloxGeneratorDrawsAndFillsAreTheCxxOnes) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const auto generator = c.cxx();
        const std::uint64_t key[2] = {0x243f6a8885a308d3u, 0x13198a2e03707344u};
        // The low word is all ones, so the first step of the counter carries: it becomes 0 and the
        // second word goes from 5 to 6.
        const std::uint64_t counter[4] = {~0ull, 5u, 0u, 0u};
        PhiloxEngine cxx({key[0], key[1]}, {~0ull, 5u, 0u, 0u});
        kalmir_philox e1, e2, e3;
        kalmir_philox_seed_key(&e1, key, counter);
        e3 = e2 = e1;
        std::vector<extended> expected;
        for (int i = 0; i < draws; ++i) {
            const extended x = generator->next(cxx);
            expected.push_back(x);
            float f = 0;
            double d = 0;
            kalmir_extended b{};
            ASSERT_EQ(c.draw_philox_float(&e1, &f), KALMIR_OK);
            ASSERT_EQ(c.draw_philox_double(&e2, &d), KALMIR_OK);
            ASSERT_EQ(c.draw_philox_extended(&e3, &b), KALMIR_OK);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(f), std::bit_cast<std::uint32_t>(to_single(x))) << i;
            EXPECT_EQ(d, to_double(x)) << i;
            EXPECT_EQ(b.sign_exponent, bits_of(x).sign_exponent) << i;
            EXPECT_EQ(b.significand, bits_of(x).significand) << i;
        }
        // Float and double draws must use up the same number of engine draws, as the precision
        // only affects the rounding at the end.
        EXPECT_TRUE(same(e1, e2));
        EXPECT_EQ(e1.position, cxx.position());
        EXPECT_EQ(std::memcmp(e1.counter, cxx.counter().data(), sizeof e1.counter), 0);

        std::vector<float> floats(draws);
        std::vector<double> doubles(draws);
        kalmir_philox f1, f2;
        kalmir_philox_seed_key(&f1, key, counter);
        f2 = f1;
        ASSERT_EQ(c.fill_philox_float(&f1, floats.data(), floats.size()), KALMIR_OK);
        ASSERT_EQ(c.fill_philox_double(&f2, doubles.data(), doubles.size()), KALMIR_OK);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(floats[i], to_single(expected[i])) << i;
            EXPECT_EQ(doubles[i], to_double(expected[i])) << i;
        }
        // Ending at the key, counter and position of the single draws shows that a fill neither
        // skips words nor drops the rest of a block.
        EXPECT_TRUE(same(f1, e1));
        EXPECT_TRUE(same(f2, e1));
    }
}

TEST(CInterface, PhiloxReplicationGeneratorDrawsAreCountedAndRefusedPastTheLength) {
    const std::uint64_t key[2] = {7u, 0u};
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const auto generator = c.cxx();
        PhiloxReplicationEngine cxx(PhiloxEngine::key_type{7u, 0u}, 3, 40);
        kalmir_philox_replication r;
        ASSERT_EQ(kalmir_philox_replication_start(&r, key, 3, 40), KALMIR_OK);
        // A generator that takes at least one draw per variate is refused by its 41st at the
        // latest and leaves through the break. The constant takes none, so only this bound ends
        // its loop.
        for (int i = 0; i < 100; ++i) {
            const PhiloxReplicationEngine before = cxx;
            double d = 0;
            const kalmir_philox_replication r_before = r;
            try {
                // The C++ draw goes first, because whether it throws decides which status the C
                // draw has to give.
                const extended x = cxx.draw(*generator);
                ASSERT_EQ(c.draw_philox_replication_double(&r, &d), KALMIR_OK) << i;
                EXPECT_EQ(d, to_double(x)) << i;
            } catch (const std::out_of_range&) {
                ASSERT_EQ(c.draw_philox_replication_double(&r, &d), KALMIR_PAST_LENGTH) << i;
                // A variate may need more draws than are left, so a refusal must also undo or
                // avoid the part already begun: engine and count are compared with the copies made
                // before the call.
                EXPECT_TRUE(same(r, r_before)) << "unchanged";
                EXPECT_EQ(cxx, before);
                break;
            }
            ASSERT_EQ(r.used, cxx.used());
        }
        // A fill: all or nothing.
        kalmir_philox_replication fill;
        ASSERT_EQ(kalmir_philox_replication_start(&fill, key, 3, 40), KALMIR_OK);
        // One more than the length, so it cannot fit even at a single draw per variate.
        std::vector<float> floats(41);
        const kalmir_philox_replication fill_before = fill;
        // A constant needs no engine draws, so 41 of them pass a length of 40 and the fill
        // succeeds.
        const bool draws_nothing = c.name.starts_with("constant");
        EXPECT_EQ(c.fill_philox_replication_float(&fill, floats.data(), floats.size()),
                  draws_nothing ? KALMIR_OK : KALMIR_PAST_LENGTH);
        if (!draws_nothing) {
            EXPECT_TRUE(same(fill, fill_before));
        }
        // Reuses the replication that was just refused. As that call left it at its start, these
        // ten values must equal those of a C++ replication newly made.
        EXPECT_EQ(c.fill_philox_replication_float(&fill, floats.data(), 10), KALMIR_OK);
        PhiloxReplicationEngine counted(PhiloxEngine::key_type{7u, 0u}, 3, 40);
        std::vector<float> expected(10);
        counted.fill(*generator, std::span<float>(expected));
        EXPECT_EQ(std::memcmp(floats.data(), expected.data(), 10 * sizeof(float)), 0);
        EXPECT_EQ(fill.used, counted.used());
        // A null replication is refused for every kind, the constant included, although that one
        // would take nothing from it.
        EXPECT_EQ(c.fill_philox_replication_float(nullptr, floats.data(), 1), KALMIR_INVALID_ARGUMENT);
    }
}

}  // namespace

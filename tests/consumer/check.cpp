// SPDX-License-Identifier: MIT
// A program of another project that uses the installed library: it draws from
// a state it sets, through a generator's unit draw, a generator's next, the
// standard-library engine and an engine of its own, and checks every value against std::minstd_rand0,
// the same Lehmer generator. Ends with 0 if all agree, 1 otherwise.
//
//   kalmir_consumer [clock-second]
//
// Run with the clock stopped at clock-second (libfaketime), it first checks
// that the library seeded the state from the clock before main: the ordinary
// link keeps the seeding initialiser.
#include <kalmir/console/console_stream.h>
#include <kalmir/random/distribution_generators.h>
#include <kalmir/random/lehmer_engine.h>
#include <kalmir/random/shared_seed_engine.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

// The consumer's own standard, C++23 where it asks for it, is left alone by
// the package, which asks for C++20 as a minimum.
#ifdef KALMIR_CONSUMER_ABOVE_CXX20
static_assert(__cplusplus > 202002L, "the package overrode the consumer's C++ standard");
#endif

namespace {

// The draws are exact as doubles, whichever type kalmir::extended is (long
// double, or the software extended type where long double is not the x87
// format): both convert to double explicitly.
bool agree(const char* what, double value, double expected) {
    if (value == expected) return true;
    static_cast<void>(
        std::fprintf(stderr, "consumer: %s gave %.17g, expected %.17g\n", what, value, expected));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    using kalmir::RandomGenerator;
    bool ok = true;
    if (argc > 1) {
        const auto clock_second = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
        ok &= agree("the state before the first draw", RandomGenerator::shared_seed, clock_second);
    }

    constexpr std::uint32_t seed = 42;
    RandomGenerator::shared_seed = seed;
    std::minstd_rand0 reference(seed);
    kalmir::UniformGenerator unit(0.0f, 1.0f);
    kalmir::SharedSeedEngine engine;
    for (int i = 0; i < 1000; ++i) {
        const auto state = static_cast<double>(reference());
        switch (i % 3) {
        case 0:
            ok &= agree("unit_draw", static_cast<double>(unit.unit_draw()), std::ldexp(state, -31));
            break;
        case 1:
            ok &= agree("UniformGenerator(0, 1).next", static_cast<double>(unit.next()),
                        std::ldexp(state, -31));
            break;
        default: ok &= agree("SharedSeedEngine", engine(), state);
        }
    }

    std::vector<int> shuffled(100);
    std::iota(shuffled.begin(), shuffled.end(), 0);
    std::vector<int> expected = shuffled;
    std::shuffle(shuffled.begin(), shuffled.end(), engine);
    std::shuffle(expected.begin(), expected.end(), reference);
    if (shuffled != expected) {
        static_cast<void>(std::fputs("consumer: std::shuffle differs with SharedSeedEngine\n", stderr));
        ok = false;
    }

    // An engine of the consumer's own, seeded and drawn from as
    // std::minstd_rand0, and a generator drawing from it as from the shared
    // state started alike.
    kalmir::LehmerEngine own(seed);
    std::minstd_rand0 own_reference(seed);
    for (int i = 0; i < 100; ++i) ok &= agree("LehmerEngine", own(), static_cast<double>(own_reference()));
    kalmir::LehmerEngine for_generator(seed);
    kalmir::seed_shared_state(seed);
    kalmir::ExponentialGenerator exponential(10.0f);
    for (int i = 0; i < 100; ++i) {
        const auto from_engine = static_cast<double>(exponential.next(for_generator));
        ok &=
            agree("ExponentialGenerator::next(engine)", from_engine, static_cast<double>(exponential.next()));
    }

    // The fills, exported from the library: from the shared state, an
    // engine and a replication, each the values of successive next() calls.
    kalmir::NormalGenerator normal(10.0f, 2.0f);
    std::vector<double> filled(1000);
    std::vector<float> from_engine(1000);
    std::vector<double> from_replication(1000);
    kalmir::seed_shared_state(seed);
    normal.fill(filled);
    kalmir::LehmerEngine fill_engine(seed);
    normal.fill(fill_engine, from_engine);
    kalmir::ReplicationEngine replication(seed, 0, 1u << 20);
    replication.fill(normal, from_replication);
    kalmir::seed_shared_state(seed);
    for (std::size_t i = 0; i < filled.size(); ++i) {
        const kalmir::extended x = normal.next();
        ok &= agree("NormalGenerator::fill", filled[i], static_cast<double>(x));
        ok &= agree("NormalGenerator::fill(engine)", from_engine[i],
                    static_cast<double>(static_cast<float>(x)));
        ok &= agree("ReplicationEngine::fill", from_replication[i], static_cast<double>(x));
    }
    ok &= agree("the engine after the fill", fill_engine.state(), RandomGenerator::shared_seed);

    kalmir::console << (ok ? "consumer: every draw agrees" : "consumer: FAILED") << kalmir::end_of_line;
    return ok ? 0 : 1;
}

// SPDX-License-Identifier: MIT
// The uniform source of the generator family: a multiplicative congruential
// (Lehmer) generator with modulus 2^31 - 1 and multiplier 7^5, whose single
// state is shared by every generator object of the program.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>

#include "export.h"
#include "philox_engine.h"
#include "precision.h"

namespace kalmir {

class LehmerEngine;
class ReplicationEngine;
class PhiloxEngine;
class PhiloxReplicationEngine;

inline constexpr std::uint32_t lehmer_modulus = 2147483647u;  // 2^31 - 1
inline constexpr std::uint32_t lehmer_multiplier = 16807u;    // 7^5

class KALMIR_EXPORT RandomGenerator {
public:
    RandomGenerator();
    virtual ~RandomGenerator();

    // One variate of the object's distribution.
    virtual extended next() = 0;

    // The same variate drawn from the caller's engine instead of the shared
    // state: what next() gives from shared_seed = engine.state(), the engine
    // advanced as shared_seed would be. Virtual, so that a generator held by
    // any reference or pointer of the family draws its own distribution.
    //
    // Every generator of the library overrides it. For a generator of the
    // caller's own that overrides only next(), this default runs next() with
    // the engine's state lent to the calling thread: for the time of the
    // call, the unit draws and SharedSeedEngine's steps of this thread (and
    // only of this thread) step a copy of the engine's state instead of
    // shared_seed, which no draw of the call touches; the engine then takes
    // the state next() left, however next() ends. So engines used one per
    // thread stay free of races with such a class too, at the cost of next()
    // and two copies of the state. Its limit: a next() that reads or writes
    // shared_seed by name, or keeps a state of its own, does not draw it from
    // the engine; such a class overrides next(LehmerEngine&) itself. One that
    // declares only next() writes `using RandomGenerator::next;` to call
    // next(engine) on its own type. A caller's class derived from a
    // generator of the library that overrides only next() is served the same
    // way: that generator's next(engine) finds the override and lends the
    // engine to it.
    virtual extended next(LehmerEngine& engine);

    // The same variate drawn from a replication (lehmer_engine.h), counted
    // and checked as replication.draw(*this) is: std::out_of_range where it
    // would run past the replication's length, the replication unchanged.
    extended next(ReplicationEngine& replication);

    // The same variate drawn from a Philox engine (philox_engine.h): the
    // generator's own arithmetic, each unit draw one raw value of the engine
    // by its rule, unit_draw_of_raw(engine()), in place of state * 2^-31; the
    // engine advanced by the raw values the variate took (the unit draws
    // next() would take). Virtual, and served for a caller's own class as
    // next(LehmerEngine&) is: the default runs next() with the engine lent
    // to the calling thread, whose unit draws (and SharedSeedEngine's steps)
    // then draw from it (unit_draw below).
    virtual extended next(PhiloxEngine& engine);

    // The same variate drawn from a Philox replication, counted and checked
    // as replication.draw(*this) is.
    extended next(PhiloxReplicationEngine& replication);

    // Fills: values[i] is what the i-th of values.size() successive calls of
    // next() (or next(engine)) would give, rounded once from the extended
    // value to the span's type (to_single, to_double), and the shared state
    // (or the engine) is left where those calls would leave it. The
    // library's generators compute a block of states ahead and their
    // variates side by side, many times faster than a call a variate; a
    // replication fills through ReplicationEngine::fill. The default, for a
    // generator of the caller's own, calls next() (next(engine)) in turn;
    // the library's generators take it too for a class derived from them,
    // which may draw otherwise. Virtual, as next() is.
    virtual void fill(std::span<float> values);
    virtual void fill(std::span<double> values);
    virtual void fill(LehmerEngine& engine, std::span<float> values);
    virtual void fill(LehmerEngine& engine, std::span<double> values);
    virtual void fill(PhiloxEngine& engine, std::span<float> values);
    virtual void fill(PhiloxEngine& engine, std::span<double> values);

    // Advances shared_seed by one step (the engine's state lent to this
    // thread, while next(engine) serves a caller's next()); returns the new
    // state times scale, which is exactly state * 2^-31. While
    // next(PhiloxEngine&) serves a caller's next(), it takes one raw value
    // of that engine instead and returns unit_draw_of_raw of it, whatever
    // the generator's modulus, multiplier and scale. Defined below, so that
    // every draw can inline it.
    extended unit_draw();

    // The generator's only state, one for the whole program. Set from the
    // calendar clock before main runs (before the dynamic initialisers of a
    // program's own namespace-scope objects, which may draw), afterwards
    // changed only by unit_draw. seed_shared_state (below) sets it by the
    // rule of std::minstd_rand0's seeds. It is one unsynchronised
    // variable: two threads that draw from it race; give each thread a
    // LehmerEngine of its own instead.
    static std::uint32_t shared_seed;

    std::uint32_t modulus;
    std::uint32_t multiplier;
    float scale;
};

// Seeds the shared source by the engine's rule: RandomGenerator::shared_seed
// becomes value modulo 2^31 - 1, or 1 where that is 0, so that the shared
// source then gives the states of std::minstd_rand0(value) and of
// LehmerEngine(value) (lehmer_engine.h).
//
// Writing RandomGenerator::shared_seed directly bypasses the rule. A state
// that is a multiple of 2^31 - 1 (0, 2^31 - 1, 2^32 - 2) becomes 0 at the next
// step and stays 0: every unit draw is then 0, SharedSeedEngine returns 0
// (outside its min()), the exponential and Erlang generators take the
// logarithm of 0 and the normal generator never accepts a point.
KALMIR_EXPORT void seed_shared_state(std::uint64_t value) noexcept;

namespace detail {

// The arithmetic modulo 2^31 - 1, written once here for the unit draw, the
// engines, their jumps and the fills. As 2^31 = 1 modulo 2^31 - 1, a product
// p = h * 2^31 + l leaves the same remainder as the fold h + l.
constexpr std::uint64_t folded_lehmer_product(std::uint64_t product) {
    return (product >> 31) + (product & lehmer_modulus);
}

// p mod (2^31 - 1) for p < 2^47, the product of a state and 7^5: the fold is
// below 2 * (2^31 - 1), so one subtraction at most finishes the reduction.
// That subtraction is rare (for about 1 state in 2^15), so it is a branch (a
// conditional move would lengthen the chain from one state to the next).
inline std::uint32_t remainder_of_lehmer_modulus(std::uint64_t product) {
    std::uint64_t folded = folded_lehmer_product(product);
    if (__builtin_expect_with_probability(folded >= lehmer_modulus, 0, 0.0001)) {
        folded -= lehmer_modulus;
    }
    return static_cast<std::uint32_t>(folded);
}

// The state after `state` in the standard source: one step by 7^5.
inline std::uint32_t next_lehmer_state(std::uint32_t state) {
    return remainder_of_lehmer_modulus(std::uint64_t{lehmer_multiplier} * state);
}

// a * b mod (2^31 - 1) for a, b below 2^31 - 1, any factors (a power of 7^5,
// a state): the product is below 2^62, so its fold is below 2 (2^31 - 1) + 1,
// and never 2^31 - 1 itself (the prime modulus divides neither factor). For
// such factors the subtraction is taken for about one product in sixteen, too
// often to branch on, so it is masked in.
constexpr std::uint32_t multiply_modulo(std::uint32_t a, std::uint32_t b) {
    const std::uint64_t folded = folded_lehmer_product(std::uint64_t{a} * b);
    const std::uint64_t over = std::uint64_t{0} - static_cast<std::uint64_t>(folded >= lehmer_modulus);
    return static_cast<std::uint32_t>(folded - (over & lehmer_modulus));
}

// base^exponent mod (2^31 - 1), for base below 2^31 - 1.
constexpr std::uint32_t power_modulo(std::uint32_t base, std::uint64_t exponent) {
    std::uint32_t power = 1;
    while (exponent != 0) {
        if ((exponent & 1u) != 0) power = multiply_modulo(power, base);
        base = multiply_modulo(base, base);
        exponent >>= 1;
    }
    return power;
}

// The state a seed gives by the rule of std::linear_congruential_engine:
// value modulo 2^31 - 1, or 1 where that is 0.
constexpr std::uint32_t lehmer_state_for_seed(std::uint64_t value) {
    const auto state = static_cast<std::uint32_t>(value % lehmer_modulus);
    return state == 0u ? 1u : state;
}

}  // namespace detail

namespace detail {

// What RandomGenerator's default next(engine) lends to its thread while it
// runs a caller's next(): a copy of a LehmerEngine's state, stepped in
// place, or a PhiloxEngine, drawn from directly. The library's generators
// look it up once a variate, unit_draw() once a call.
struct LentSource {
    std::uint32_t state;   // the Lehmer engine's state, where philox is null
    PhiloxEngine* philox;  // the Philox engine lent, or null
};

// The source this thread's draws take: null (the shared state) outside
// such a call. One pointer per thread, so that a lent draw never touches what
// another thread sees. Constant-initialised, so that reading it needs no
// call, and of the initial-exec model: one load relative to the thread
// pointer, in a static and in a shared link alike.
extern KALMIR_EXPORT constinit thread_local __attribute__((tls_model("initial-exec")))
LentSource* lent_source;

// The Philox engine lent to this thread, or null.
inline PhiloxEngine* lent_philox() noexcept {
    LentSource* const lent = lent_source;
    return __builtin_expect(lent != nullptr, 0) ? lent->philox : nullptr;
}

// The Lehmer state this thread's unit draws step: shared_seed, or the lent
// state. Not for a Philox loan, which the callers look for first.
inline std::uint32_t& drawn_state() noexcept {
    LentSource* const lent = lent_source;
    return __builtin_expect(lent != nullptr, 0) ? lent->state : RandomGenerator::shared_seed;
}

}  // namespace detail

namespace detail {

// unit_draw's step on a given state, with the generator's modulus,
// multiplier and scale: the state a draw of this thread steps is looked up
// once a variate by the library's generators, once a call by unit_draw.
inline extended unit_draw_of(const RandomGenerator& generator, std::uint32_t& state) {
    // The product needs up to 47 bits.
    const std::uint64_t product = std::uint64_t{generator.multiplier} * state;
    // modulus never changes from 2^31 - 1; the general remainder stays for
    // anything else.
    state = generator.modulus == lehmer_modulus ? remainder_of_lehmer_modulus(product)
                                                : static_cast<std::uint32_t>(product % generator.modulus);
    return widen(state) * widen(generator.scale);
}

}  // namespace detail

inline extended RandomGenerator::unit_draw() {
    detail::LentSource* const lent = detail::lent_source;
    if (__builtin_expect(lent == nullptr, 1)) return detail::unit_draw_of(*this, shared_seed);
    if (lent->philox == nullptr) return detail::unit_draw_of(*this, lent->state);
    return unit_draw_of_raw((*lent->philox)());
}

// Uniform variates between two bounds, lower <= upper; one unit draw per
// variate.
class KALMIR_EXPORT UniformGenerator : public RandomGenerator {
public:
    UniformGenerator();  // bounds 0 and 10000
    UniformGenerator(float first_bound, float second_bound);
    ~UniformGenerator() override;

    using RandomGenerator::next;  // next(ReplicationEngine&), next(PhiloxReplicationEngine&)
    extended next() override;
    extended next(LehmerEngine& engine) override;
    extended next(PhiloxEngine& engine) override;

    void fill(std::span<float> values) override;
    void fill(std::span<double> values) override;
    void fill(LehmerEngine& engine, std::span<float> values) override;
    void fill(LehmerEngine& engine, std::span<double> values) override;
    void fill(PhiloxEngine& engine, std::span<float> values) override;
    void fill(PhiloxEngine& engine, std::span<double> values) override;

    float lower;
    float upper;
};

// The state the start-up initialiser stores for a clock reading in seconds
// since 1970: the count modulo 2^32, or one more where that is a multiple of
// the modulus, since such a state would make every later draw 0.
KALMIR_EXPORT std::uint32_t seed_for_clock(std::time_t seconds);
// The width of std::time_t is part of the library's interface: on 32-bit
// targets the library and its consumers compile with -D_TIME_BITS=64
// -D_FILE_OFFSET_BITS=64 (its CMake package and pkg-config file say so).
static_assert(sizeof(std::time_t) == 8,
              "kalmir needs a 64-bit time_t: compile with -D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64");

}  // namespace kalmir

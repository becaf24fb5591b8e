// The uniform source of the generator family: a multiplicative congruential
// (Lehmer) generator with modulus 2^31 - 1 and multiplier 7^5, whose single
// state is shared by every generator object of the program.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>

#include "kalmir/random/export.h"
#include "kalmir/random/precision.h"

namespace kalmir {

inline constexpr std::uint32_t lehmer_modulus = 2147483647u;  // 2^31 - 1
inline constexpr std::uint32_t lehmer_multiplier = 16807u;    // 7^5

class KALMIR_EXPORT RandomGenerator {
public:
    RandomGenerator();
    virtual ~RandomGenerator();

    // One variate of the object's distribution.
    virtual extended next() = 0;

    // Advances shared_seed by one step; returns the new state times scale,
    // which is exactly state * 2^-31. Defined below, so that every draw can
    // inline it.
    extended unit_draw();

    // Whether the source is the one the constructor sets up: modulus 2^31 - 1,
    // multiplier 7^5 and scale 2^-31. Only then do the fills below take their
    // blocked paths; otherwise they call unit_draw one draw at a time.
    bool standard_source() const {
        return modulus == lehmer_modulus && multiplier == lehmer_multiplier && scale == 0x1p-31f;
    }

    // The generator's only state, one for the whole program. Set from the
    // calendar clock before main runs, afterwards changed only by unit_draw.
    static std::uint32_t shared_seed;

    std::uint32_t modulus;
    std::uint32_t multiplier;
    float scale;
};

namespace detail {

// p mod (2^31 - 1) for p < 2^47, without a division: as 2^31 = 1 modulo
// 2^31 - 1, p = h * 2^31 + l leaves the same remainder as h + l, which is below
// 2 * (2^31 - 1), so one subtraction at most finishes the reduction. That
// subtraction is rare (for about 1 state in 2^15), so it is a branch (a
// conditional move would lengthen the chain from one state to the next).
inline std::uint32_t remainder_of_lehmer_modulus(std::uint64_t product) {
    std::uint64_t folded = (product >> 31) + (product & lehmer_modulus);
    if (__builtin_expect_with_probability(folded >= lehmer_modulus, 0, 0.0001)) {
        folded -= lehmer_modulus;
    }
    return static_cast<std::uint32_t>(folded);
}

// The states that follow `from` in the standard source, states[i] being the
// one that i + 1 calls of unit_draw reach; shared_seed is left alone. The
// first is `from` reduced modulo 2^31 - 1 (a clock second may leave it above),
// then the states come from four interleaved chains, each a step of
// 7^20 mod (2^31 - 1) from the state four places back, so that four
// multiplications run side by side.
void lehmer_states(std::uint32_t from, std::span<std::uint32_t> states);

// A state of the standard source as the unit draw it gives, state * 2^-31, in
// double precision: exact, as the state has at most 31 bits and 2^-31 is a
// power of two. It equals to_double(unit_draw()) for that state.
inline double unit_value(std::uint32_t state) {
    return static_cast<double>(state) * 0x1p-31;
}

}  // namespace detail

inline extended RandomGenerator::unit_draw() {
    // The product needs up to 47 bits.
    const std::uint64_t product = std::uint64_t{multiplier} * shared_seed;
    // modulus never changes from 2^31 - 1; the general remainder stays for
    // anything else.
    shared_seed = modulus == lehmer_modulus ? detail::remainder_of_lehmer_modulus(product)
                                            : static_cast<std::uint32_t>(product % modulus);
    return widen(shared_seed) * widen(scale);
}

// Uniform variates between two bounds, lower <= upper.
class KALMIR_EXPORT UniformGenerator : public RandomGenerator {
public:
    UniformGenerator();  // bounds 0 and 10000
    UniformGenerator(float first_bound, float second_bound);
    ~UniformGenerator() override;

    extended next() override;

    // values[i] = to_single(next()) for successive calls, and shared_seed
    // advanced as those calls would.
    void fill(std::span<float> values);

    float lower;
    float upper;
};

// The state the start-up initialiser stores for a clock reading in seconds
// since 1970: the count modulo 2^32, or one more where that is a multiple of
// the modulus, since such a state would make every later draw 0.
KALMIR_EXPORT std::uint32_t seed_for_clock(std::time_t seconds);

}  // namespace kalmir

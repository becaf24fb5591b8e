// The uniform source of the generator family: a multiplicative congruential
// (Lehmer) generator with modulus 2^31 - 1 and multiplier 7^5, whose single
// state is shared by every generator object of the program.
#pragma once

#include <cstdint>
#include <ctime>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "the generators compute in x87 extended precision: long double "
              "must have a 64-bit significand");

class RandomGenerator {
public:
    RandomGenerator();
    virtual ~RandomGenerator();

    // One variate of the object's distribution.
    virtual long double next() = 0;

    // Advances shared_seed by one step; returns the new state times scale,
    // which is exactly state * 2^-31.
    long double unit_draw();

    // The generator's only state, one for the whole program. Set from the
    // calendar clock before main runs, afterwards changed only by unit_draw.
    static std::uint32_t shared_seed;

    std::uint32_t modulus;
    std::uint32_t multiplier;
    float scale;
};

// Uniform variates between two bounds, lower <= upper.
class UniformGenerator : public RandomGenerator {
public:
    UniformGenerator();  // bounds 0 and 10000
    UniformGenerator(float first_bound, float second_bound);
    ~UniformGenerator() override;

    long double next() override;

    float lower;
    float upper;
};

// The state the start-up initialiser stores for a clock reading in seconds
// since 1970: the count modulo 2^32, or one more where that is a multiple of
// the modulus, since such a state would make every later draw 0.
std::uint32_t seed_for_clock(std::time_t seconds);

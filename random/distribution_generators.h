// The distribution generators built on the uniform source: exponential,
// normal (polar method), Erlang and constant variates. Each draws only through
// unit_draw, so every object advances the one shared state.
#pragma once

#include <cstdint>
#include <span>

#include "kalmir/random/export.h"
#include "kalmir/random/random_generator.h"

namespace kalmir {

// Exponential variates with a given mean; one unit draw per variate.
class KALMIR_EXPORT ExponentialGenerator : public RandomGenerator {
public:
    explicit ExponentialGenerator(float mean);  // used unchecked
    ~ExponentialGenerator() override;

    extended next() override;

    // values[i] = to_single(next()) for successive calls, and shared_seed
    // advanced as those calls would; the draws of a block are independent, so
    // their logarithms overlap.
    void fill(std::span<float> values);

    float mean;
};

// Normal variates by the polar method; two unit draws per attempt. Only the
// first coordinate of an accepted pair enters the result, so every call starts
// from fresh draws.
class KALMIR_EXPORT NormalGenerator : public RandomGenerator {
public:
    NormalGenerator(float mean, float std_dev);  // used unchecked
    ~NormalGenerator() override;

    extended next() override;

    // values[i] = to_single(next()) for successive calls, and shared_seed
    // advanced as those calls would; the draws of a block are independent, so
    // their logarithms overlap.
    void fill(std::span<float> values);

    float mean;
    float std_dev;
};

// Erlang variates: the single-precision sum of order exponential variates of
// mean mean / order each; order unit draws per variate.
class KALMIR_EXPORT ErlangGenerator : public ExponentialGenerator {
public:
    ErlangGenerator(float mean, std::int16_t order);  // an order <= 0 means 1
    ~ErlangGenerator() override;

    extended next() override;

    // values[i] = to_single(next()) for successive calls, and shared_seed
    // advanced as those calls would; the draws of a block are independent, so
    // their logarithms overlap.
    void fill(std::span<float> values);

    std::int16_t order;  // >= 1
};

// The same positive value on every draw, without a unit draw.
class KALMIR_EXPORT ConstantGenerator : public RandomGenerator {
public:
    explicit ConstantGenerator(float value);  // a value <= 0 means 1
    ~ConstantGenerator() override;

    extended next() override;

    float value;  // > 0
};

}  // namespace kalmir

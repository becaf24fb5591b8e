// SPDX-License-Identifier: MIT
// The distribution generators built on the uniform source: exponential,
// normal (polar method), Erlang and constant variates. Each next() draws only
// through unit_draw, so every object advances the one shared state; each
// next(engine) draws the same variate from a caller's LehmerEngine instead
// (lehmer_engine.h): bit for bit what next() gives from
// shared_seed = engine.state(), the engine advanced as shared_seed would be;
// next(engine) overrides RandomGenerator's, so a generator held by a
// reference to any of its bases draws its own distribution. The unit draws a
// variate takes are what a replication's stream length counts. Each
// next(PhiloxEngine&) draws with the same arithmetic from a Philox engine
// (philox_engine.h), each unit draw one raw value by unit_draw_of_raw.
// The generators keep no state of their own between draws (see
// NormalGenerator), so one generator may draw from several engines in turn.
#pragma once

#include <cstdint>
#include <span>

#include "export.h"
#include "lehmer_engine.h"
#include "random_generator.h"

namespace kalmir {

// Exponential variates with a given mean; one unit draw per variate.
class KALMIR_EXPORT ExponentialGenerator : public RandomGenerator {
public:
    explicit ExponentialGenerator(float mean);  // used unchecked
    ~ExponentialGenerator() override;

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

    float mean;
};

// Normal variates by the polar method; two unit draws per attempt, a point
// kept with probability pi / 4: 8 / pi ~ 2.546 unit draws a variate on
// average, at least 2, always even, with no upper bound. Only the
// first coordinate of an accepted pair enters the result, so every call starts
// from fresh draws: the generator caches no second value, and a variate
// depends only on the state of the source it is drawn from.
class KALMIR_EXPORT NormalGenerator : public RandomGenerator {
public:
    NormalGenerator(float mean, float std_dev);  // used unchecked
    ~NormalGenerator() override;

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

    float mean;
    float std_dev;
};

// Erlang variates: the single-precision sum of order exponential variates of
// mean mean / order each; order unit draws (and logarithms) per variate, so
// the order multiplies a variate's cost.
class KALMIR_EXPORT ErlangGenerator : public ExponentialGenerator {
public:
    ErlangGenerator(float mean, std::int16_t order);  // an order <= 0 means 1
    ~ErlangGenerator() override;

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

    std::int16_t order;  // >= 1
};

// The same positive value on every draw, without a unit draw.
class KALMIR_EXPORT ConstantGenerator : public RandomGenerator {
public:
    explicit ConstantGenerator(float value);  // a value <= 0 means 1
    ~ConstantGenerator() override;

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

    float value;  // > 0
};

}  // namespace kalmir

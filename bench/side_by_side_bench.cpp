// SPDX-License-Identifier: MIT
// Each generator's next(), next(engine) and fill beside the standard
// library's distribution of the same kind over std::minstd_rand0 and
// std::mt19937, in float and double: what a simulation pays for one variate
// of either. A comparison of cost, not of values:
// - the library's variates are the family's fixed arithmetic on the Lehmer source's
//   unit draws (state * 2^-31, one 31-bit draw each), in extended precision
//   with single-precision parameters; the standard distributions take
//   std::generate_canonical's draws (one engine call for float over either
//   engine, two for double over std::minstd_rand0, whose 31 bits fall short
//   of 53) and their own algorithms (libstdc++: the uniform and exponential
//   by the same formulas, the normal by the polar method keeping the second
//   value of each accepted pair, the gamma by Marsaglia and Tsang's method);
// - the library's normal uses one value of each accepted pair, so it takes
//   about 2.55 unit draws a variate against the standard one's 1.27.
// Parameters as VERTPROB's defaults: mean 10, standard deviation 2, Erlang
// order 2, uniform bounds 2 and 10.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "random/distribution_generators.h"
#include "random/fills/fills.h"
#include "random/lehmer_engine.h"
#include "random/random_generator.h"

using namespace kalmir;

namespace {

struct Uniform {
    static UniformGenerator make() { return UniformGenerator(2.0f, 10.0f); }
    template <class Real>
    static std::uniform_real_distribution<Real> standard() {
        return std::uniform_real_distribution<Real>(2, 10);
    }
};
struct Exponential {
    static ExponentialGenerator make() { return ExponentialGenerator(10.0f); }
    template <class Real>
    static std::exponential_distribution<Real> standard() {
        return std::exponential_distribution<Real>(Real(1) / Real(10));
    }
};
struct Normal {
    static NormalGenerator make() { return NormalGenerator(10.0f, 2.0f); }
    template <class Real>
    static std::normal_distribution<Real> standard() {
        return std::normal_distribution<Real>(10, 2);
    }
};
struct Erlang2 {
    static ErlangGenerator make() { return ErlangGenerator(10.0f, 2); }
    template <class Real>
    static std::gamma_distribution<Real> standard() {
        return std::gamma_distribution<Real>(2, 5);
    }
};

// next() through the base class, as a simulation holding a RandomGenerator&
// (and VERTPROB) calls it; out of line, so that the call stays virtual.
[[gnu::noinline]] void draw_next(benchmark::State& state, RandomGenerator& generator) {
    RandomGenerator::shared_seed = 1;
    for (auto _ : state) benchmark::DoNotOptimize(generator.next());
}

template <class Kind>
void BM_kalmir_next(benchmark::State& state) {
    auto generator = Kind::make();
    draw_next(state, generator);
}

template <class Kind>
void BM_kalmir_next_engine(benchmark::State& state) {
    auto generator = Kind::make();
    LehmerEngine engine(1);
    for (auto _ : state) benchmark::DoNotOptimize(generator.next(engine));
}

// The blocked fill VERTPROB draws through, per variate.
template <class Kind>
void BM_kalmir_fill(benchmark::State& state) {
    constexpr int block = 256;
    auto generator = Kind::make();
    RandomGenerator::shared_seed = 1;
    float values[block];
    for (auto _ : state) {
        detail::fill_from_shared_state(generator, values);
        benchmark::DoNotOptimize(values);
    }
    // Seconds a variate, beside the per-call times of the others.
    state.counters["per_variate"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * double{block},
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The public fill from an engine of 10^6 values of float or double, as a
// simulation (and scripts/compare-numpy, beside numpy's fills of the same
// count) calls it. Seconds a variate in per_variate.
template <class Kind, class Real>
void BM_public_fill(benchmark::State& state) {
    constexpr std::size_t count = 1000000;
    auto generator = Kind::make();
    LehmerEngine engine(1);
    std::vector<Real> values(count);
    for (auto _ : state) {
        generator.fill(engine, std::span<Real>(values));
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_variate"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * double{count},
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class Kind, class Engine, class Real>
void BM_std(benchmark::State& state) {
    Engine engine(1);
    auto distribution = Kind::template standard<Real>();
    for (auto _ : state) benchmark::DoNotOptimize(distribution(engine));
}

#define KALMIR_SIDE_BY_SIDE(Kind)                                \
    BENCHMARK_TEMPLATE(BM_kalmir_next, Kind);                    \
    BENCHMARK_TEMPLATE(BM_kalmir_next_engine, Kind);             \
    BENCHMARK_TEMPLATE(BM_kalmir_fill, Kind);                    \
    BENCHMARK_TEMPLATE(BM_public_fill, Kind, float);             \
    BENCHMARK_TEMPLATE(BM_public_fill, Kind, double);            \
    BENCHMARK_TEMPLATE(BM_std, Kind, std::minstd_rand0, float);  \
    BENCHMARK_TEMPLATE(BM_std, Kind, std::minstd_rand0, double); \
    BENCHMARK_TEMPLATE(BM_std, Kind, std::mt19937, float);       \
    BENCHMARK_TEMPLATE(BM_std, Kind, std::mt19937, double)

KALMIR_SIDE_BY_SIDE(Uniform);
KALMIR_SIDE_BY_SIDE(Exponential);
KALMIR_SIDE_BY_SIDE(Normal);
KALMIR_SIDE_BY_SIDE(Erlang2);

}  // namespace

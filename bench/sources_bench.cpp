// SPDX-License-Identifier: MIT
// The fills of each generator from either source, a LehmerEngine and a
// PhiloxEngine, side by side: the same arithmetic, only the unit draws
// differ, so the pair shows what the second source costs. Items are values
// filled; each run fills 4096 of them, as VERTPROB's blocks are of that
// order. Beside them the pieces that bound a fill: the raw values of each
// source, and the logarithms of a block of unit draws.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "random/distribution_generators.h"
#include "random/fills/fills.h"
#include "random/internal/log.h"
#include "random/lehmer_engine.h"
#include "random/philox_engine.h"
#include "random/random_generator.h"

using namespace kalmir;

namespace {

constexpr std::int64_t values_per_fill = 4096;

template <class Engine, class Generator, class Value>
void fill_from(benchmark::State& state, Generator generator) {
    Engine engine(42);
    std::vector<Value> values(static_cast<std::size_t>(values_per_fill));
    RandomGenerator& any = generator;  // as a model holds it
    for (auto _ : state) {
        any.fill(engine, std::span<Value>(values));
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * values_per_fill);
}

#define KALMIR_SOURCES_FILL(name, value, make)                       \
    void BM_fill_lehmer_##name##_##value(benchmark::State& state) {  \
        fill_from<LehmerEngine, decltype(make), value>(state, make); \
    }                                                                \
    void BM_fill_philox_##name##_##value(benchmark::State& state) {  \
        fill_from<PhiloxEngine, decltype(make), value>(state, make); \
    }                                                                \
    BENCHMARK(BM_fill_lehmer_##name##_##value);                      \
    BENCHMARK(BM_fill_philox_##name##_##value)

KALMIR_SOURCES_FILL(uniform, float, UniformGenerator(2.0f, 10.0f));
KALMIR_SOURCES_FILL(exponential, float, ExponentialGenerator(10.0f));
KALMIR_SOURCES_FILL(normal, float, NormalGenerator(10.0f, 2.0f));
KALMIR_SOURCES_FILL(erlang2, float, ErlangGenerator(10.0f, std::int16_t{2}));
KALMIR_SOURCES_FILL(erlang10, float, ErlangGenerator(10.0f, std::int16_t{10}));
KALMIR_SOURCES_FILL(constant, float, ConstantGenerator(2.5f));
KALMIR_SOURCES_FILL(uniform, double, UniformGenerator(2.0f, 10.0f));
KALMIR_SOURCES_FILL(exponential, double, ExponentialGenerator(10.0f));
KALMIR_SOURCES_FILL(normal, double, NormalGenerator(10.0f, 2.0f));
KALMIR_SOURCES_FILL(erlang2, double, ErlangGenerator(10.0f, std::int16_t{2}));

// --- The pieces, a value at a time over a block of 256.

// The Lehmer states of a fill's block.
void BM_piece_lehmer_states(benchmark::State& state) {
    std::uint32_t states[256];
    std::uint32_t from = 42;
    for (auto _ : state) {
        detail::lehmer_states(from, states);
        from = states[255];
        benchmark::DoNotOptimize(states);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 256);
}
BENCHMARK(BM_piece_lehmer_states);

// The Philox raw values of a block, one engine call each.
void BM_piece_philox_calls(benchmark::State& state) {
    PhiloxEngine engine(42);
    std::uint64_t raw[256];
    for (auto _ : state) {
        for (std::uint64_t& r : raw) r = engine();
        benchmark::DoNotOptimize(raw);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 256);
}
BENCHMARK(BM_piece_philox_calls);

// The numerators of a Philox fill's block, as the fills compute them.
void BM_piece_philox_fill_draws(benchmark::State& state) {
    PhiloxEngine engine(42);
    std::int64_t draws[detail::PhiloxFills::block];
    for (auto _ : state) {
        detail::PhiloxFills::draws_after(engine, draws);
        engine.discard(detail::PhiloxFills::block);
        benchmark::DoNotOptimize(draws);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            std::int64_t{detail::PhiloxFills::block});
}
BENCHMARK(BM_piece_philox_fill_draws);

// The logarithms of a block of unit draws in the lanes (ln_each), the
// exponential's and the Erlang's chief cost on either source.
void BM_piece_ln_each(benchmark::State& state) {
    double units[256];
    double logs[256];
    LehmerEngine engine(42);
    for (double& u : units) u = static_cast<double>(engine()) * 0x1p-31;
    for (auto _ : state) {
        detail::ln_each(units, logs);
        benchmark::DoNotOptimize(logs);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 256);
}
BENCHMARK(BM_piece_ln_each);

}  // namespace

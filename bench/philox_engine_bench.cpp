// SPDX-License-Identifier: MIT
// The Philox engine's raw draw beside std::mt19937_64's (64 bits a value
// both) and the Lehmer engine's (31 bits), one value a call and a run of
// values into an array, and the engine's fill of one; one block of the
// bijection; discard; the distance.
#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "random/lehmer_engine.h"
#include "random/philox_engine.h"

using namespace kalmir;

namespace {

// The values of an engine into an array of 1024, as numpy's random_raw(size)
// fills one: the per-value figure is the time over items.
template <class Engine>
void raw_into_array(benchmark::State& state, Engine engine) {
    std::vector<typename Engine::result_type> values(1024);
    for (auto _ : state) {
        for (auto& value : values) value = engine();
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1024);
}

void BM_philox_raw_array(benchmark::State& state) {
    raw_into_array(state, PhiloxEngine(42));
}
BENCHMARK(BM_philox_raw_array);

// The same array by the engine's fill, four blocks at a time.
void BM_philox_fill_array(benchmark::State& state) {
    PhiloxEngine engine(42);
    std::vector<std::uint64_t> values(1024);
    for (auto _ : state) {
        engine.fill(values);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_philox_fill_array);

void BM_mt19937_64_raw_array(benchmark::State& state) {
    raw_into_array(state, std::mt19937_64(42));
}
BENCHMARK(BM_mt19937_64_raw_array);

void BM_lehmer_raw_array(benchmark::State& state) {
    raw_into_array(state, LehmerEngine(42));
}
BENCHMARK(BM_lehmer_raw_array);

// One value a call, its result used.
template <class Engine>
void raw_one(benchmark::State& state, Engine engine) {
    for (auto _ : state) benchmark::DoNotOptimize(engine());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_philox_raw(benchmark::State& state) {
    raw_one(state, PhiloxEngine(42));
}
BENCHMARK(BM_philox_raw);

void BM_mt19937_64_raw(benchmark::State& state) {
    raw_one(state, std::mt19937_64(42));
}
BENCHMARK(BM_mt19937_64_raw);

void BM_philox_block(benchmark::State& state) {
    PhiloxEngine::counter_type counter{};
    const PhiloxEngine::key_type key{42u, 0u};
    for (auto _ : state) {
        benchmark::DoNotOptimize(PhiloxEngine::block(counter, key));
        ++counter[0];
    }
}
BENCHMARK(BM_philox_block);

void BM_philox_discard(benchmark::State& state) {
    PhiloxEngine engine(42);
    const auto count = static_cast<unsigned long long>(state.range(0));
    for (auto _ : state) {
        engine.discard(count);
        benchmark::DoNotOptimize(engine);
    }
}
BENCHMARK(BM_philox_discard)->Arg(1)->Arg(1'000'000'000)->Arg(1'000'000'000'003);

void BM_philox_distance(benchmark::State& state) {
    const PhiloxEngine from(42);
    PhiloxEngine to = from;
    to.discard(1'000'000'000'003);
    for (auto _ : state) {
        benchmark::DoNotOptimize(to - from);
        benchmark::DoNotOptimize(to);
    }
}
BENCHMARK(BM_philox_distance);

}  // namespace

// SPDX-License-Identifier: MIT
// The C interface's cost (c/kalmir.h) beside the C++ calls it wraps: one
// variate from an engine, as double, and a fill of 1000 floats from an
// engine. A C caller makes the same calls as these (the functions are
// extern "C", out of line): the difference is the interface's checks, its
// generator made from the struct, and, for the fills, the loop over single
// draws it has until it takes the library's blocked fill.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "c/kalmir.h"
#include "random/distribution_generators.h"
#include "random/fills/fills.h"
#include "random/lehmer_engine.h"
#include "random/precision.h"

using namespace kalmir;

namespace {

constexpr std::size_t fill_size = 1000;

void BM_cxx_exponential_draw_double(benchmark::State& state) {
    ExponentialGenerator g(10.0f);
    LehmerEngine engine(1);
    for (auto _ : state) benchmark::DoNotOptimize(to_double(g.next(engine)));
}
BENCHMARK(BM_cxx_exponential_draw_double);

void BM_c_exponential_draw_double(benchmark::State& state) {
    kalmir_exponential g;
    kalmir_exponential_set(&g, 10.0f);
    kalmir_engine engine;
    kalmir_engine_seed(&engine, 1);
    double x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kalmir_exponential_draw_double(&g, &engine, &x));
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_c_exponential_draw_double);

void BM_cxx_normal_draw_double(benchmark::State& state) {
    NormalGenerator g(10.0f, 2.0f);
    LehmerEngine engine(1);
    for (auto _ : state) benchmark::DoNotOptimize(to_double(g.next(engine)));
}
BENCHMARK(BM_cxx_normal_draw_double);

void BM_c_normal_draw_double(benchmark::State& state) {
    kalmir_normal g;
    kalmir_normal_set(&g, 10.0f, 2.0f);
    kalmir_engine engine;
    kalmir_engine_seed(&engine, 1);
    double x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kalmir_normal_draw_double(&g, &engine, &x));
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_c_normal_draw_double);

void BM_cxx_uniform_draw_double(benchmark::State& state) {
    UniformGenerator g(2.0f, 10.0f);
    LehmerEngine engine(1);
    for (auto _ : state) benchmark::DoNotOptimize(to_double(g.next(engine)));
}
BENCHMARK(BM_cxx_uniform_draw_double);

void BM_c_uniform_draw_double(benchmark::State& state) {
    kalmir_uniform g;
    kalmir_uniform_set(&g, 2.0f, 10.0f);
    kalmir_engine engine;
    kalmir_engine_seed(&engine, 1);
    double x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kalmir_uniform_draw_double(&g, &engine, &x));
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_c_uniform_draw_double);

// The fills, per 1000 floats: the library's blocked fill (the programs'),
// C++ single draws in a loop, and the C fill.
void BM_cxx_exponential_blocked_fill_1000(benchmark::State& state) {
    ExponentialGenerator g(10.0f);
    LehmerEngine engine(1);
    std::vector<float> values(fill_size);
    for (auto _ : state) {
        detail::fill_from_engine(g, engine, std::span<float>(values));
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fill_size));
}
BENCHMARK(BM_cxx_exponential_blocked_fill_1000);

void BM_cxx_exponential_loop_fill_1000(benchmark::State& state) {
    ExponentialGenerator g(10.0f);
    LehmerEngine engine(1);
    std::vector<float> values(fill_size);
    for (auto _ : state) {
        for (float& value : values) value = to_single(g.next(engine));
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fill_size));
}
BENCHMARK(BM_cxx_exponential_loop_fill_1000);

void BM_c_exponential_fill_float_1000(benchmark::State& state) {
    kalmir_exponential g;
    kalmir_exponential_set(&g, 10.0f);
    kalmir_engine engine;
    kalmir_engine_seed(&engine, 1);
    std::vector<float> values(fill_size);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kalmir_exponential_fill_float(&g, &engine, values.data(), values.size()));
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fill_size));
}
BENCHMARK(BM_c_exponential_fill_float_1000);

void BM_cxx_normal_blocked_fill_1000(benchmark::State& state) {
    NormalGenerator g(10.0f, 2.0f);
    LehmerEngine engine(1);
    std::vector<float> values(fill_size);
    for (auto _ : state) {
        detail::fill_from_engine(g, engine, std::span<float>(values));
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fill_size));
}
BENCHMARK(BM_cxx_normal_blocked_fill_1000);

void BM_c_normal_fill_float_1000(benchmark::State& state) {
    kalmir_normal g;
    kalmir_normal_set(&g, 10.0f, 2.0f);
    kalmir_engine engine;
    kalmir_engine_seed(&engine, 1);
    std::vector<float> values(fill_size);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kalmir_normal_fill_float(&g, &engine, values.data(), values.size()));
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fill_size));
}
BENCHMARK(BM_c_normal_fill_float_1000);

}  // namespace

// SPDX-License-Identifier: MIT
// One draw of each generator, and the uniform source beside the standard
// library's generator of the same sequence; each beside the same draw from a
// caller's engine (the _engine benchmarks), which should cost no more, and
// the engine's discard.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "random/distribution_generators.h"
#include "random/lehmer_engine.h"
#include "random/random_generator.h"

using namespace kalmir;

namespace {

void BM_unit_draw(benchmark::State& state) {
    RandomGenerator::shared_seed = 1;
    UniformGenerator g;
    for (auto _ : state) benchmark::DoNotOptimize(g.unit_draw());
}
BENCHMARK(BM_unit_draw);

// std::minstd_rand0 steps through the same states; scaled to a unit draw.
void BM_minstd_rand0_scaled(benchmark::State& state) {
    std::minstd_rand0 reference(1);
    for (auto _ : state) {
        const long double u = static_cast<long double>(reference()) * static_cast<long double>(0x1p-31f);
        benchmark::DoNotOptimize(u);
    }
}
BENCHMARK(BM_minstd_rand0_scaled);

// One engine step scaled as a unit draw, beside BM_unit_draw.
void BM_unit_draw_engine(benchmark::State& state) {
    LehmerEngine engine(1);
    for (auto _ : state) {
        const extended u = widen(engine()) * widen(0x1p-31f);
        benchmark::DoNotOptimize(u);
    }
}
BENCHMARK(BM_unit_draw_engine);

// 2^62 steps at once: about 62 squarings modulo 2^31 - 1.
void BM_discard_2_to_62(benchmark::State& state) {
    LehmerEngine engine(1);
    for (auto _ : state) {
        engine.discard(std::uint64_t{1} << 62);
        benchmark::DoNotOptimize(engine);
    }
}
BENCHMARK(BM_discard_2_to_62);

// The engines page's figure: 10^9 steps, a 64-bit remainder then 30
// squarings, 13 products and one product with the state modulo 2^31 - 1.
void BM_discard_10_to_9(benchmark::State& state) {
    LehmerEngine engine(1);
    for (auto _ : state) {
        engine.discard(1'000'000'000);
        benchmark::DoNotOptimize(engine);
    }
}
BENCHMARK(BM_discard_10_to_9);

// Each call goes through the base class, as the programs make it.
void draw_next(benchmark::State& state, RandomGenerator& generator) {
    RandomGenerator::shared_seed = 1;
    for (auto _ : state) benchmark::DoNotOptimize(generator.next());
}

void BM_next_uniform(benchmark::State& state) {
    UniformGenerator g(10.0f, 2.0f);
    draw_next(state, g);
}
void BM_next_exponential(benchmark::State& state) {
    ExponentialGenerator g(10.0f);
    draw_next(state, g);
}
void BM_next_normal(benchmark::State& state) {
    NormalGenerator g(10.0f, 2.0f);
    draw_next(state, g);
}
void BM_next_erlang(benchmark::State& state) {
    ErlangGenerator g(10.0f, static_cast<std::int16_t>(state.range(0)));
    draw_next(state, g);
}
void BM_next_constant(benchmark::State& state) {
    ConstantGenerator g(10.0f);
    draw_next(state, g);
}
// The same draws from an engine, through the generator's next(engine), a
// call into the library as next() is.
template <class Generator>
void draw_next_engine(benchmark::State& state, Generator& generator) {
    LehmerEngine engine(1);
    for (auto _ : state) benchmark::DoNotOptimize(generator.next(engine));
}

void BM_next_uniform_engine(benchmark::State& state) {
    UniformGenerator g(10.0f, 2.0f);
    draw_next_engine(state, g);
}
void BM_next_exponential_engine(benchmark::State& state) {
    ExponentialGenerator g(10.0f);
    draw_next_engine(state, g);
}
void BM_next_normal_engine(benchmark::State& state) {
    NormalGenerator g(10.0f, 2.0f);
    draw_next_engine(state, g);
}
void BM_next_erlang_engine(benchmark::State& state) {
    ErlangGenerator g(10.0f, static_cast<std::int16_t>(state.range(0)));
    draw_next_engine(state, g);
}

BENCHMARK(BM_next_uniform);
BENCHMARK(BM_next_uniform_engine);
BENCHMARK(BM_next_exponential);
BENCHMARK(BM_next_exponential_engine);
BENCHMARK(BM_next_normal);
BENCHMARK(BM_next_normal_engine);
BENCHMARK(BM_next_erlang)->Arg(2)->Arg(10);
BENCHMARK(BM_next_erlang_engine)->Arg(2)->Arg(10);
BENCHMARK(BM_next_constant);

}  // namespace

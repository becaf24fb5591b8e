// One draw of each generator, and the uniform source beside the standard
// library's generator of the same sequence.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "kalmir/random/distribution_generators.h"
#include "kalmir/random/random_generator.h"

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
BENCHMARK(BM_next_uniform);
BENCHMARK(BM_next_exponential);
BENCHMARK(BM_next_normal);
BENCHMARK(BM_next_erlang)->Arg(2)->Arg(10);
BENCHMARK(BM_next_constant);

}  // namespace

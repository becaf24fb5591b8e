// SPDX-License-Identifier: MIT
// The engine's own costs: the distance between two states, discard over
// short and long jumps, a generator's engine draw through a reference to its
// base (a virtual call) beside the draw through its own type, the base's
// default draw for a consumer's generator, and a checked replication's
// variate beside a plain engine's.
#include <cstdint>

#include <benchmark/benchmark.h>

#include "random/distribution_generators.h"
#include "random/lehmer_engine.h"
#include "random/random_generator.h"

using namespace kalmir;

namespace {

// Two states whose distance spans the whole period's range.
void BM_engine_distance(benchmark::State& state) {
    LehmerEngine from(1);
    LehmerEngine to(1084121719);
    for (auto _ : state) {
        benchmark::DoNotOptimize(to - from);
        to();  // a new pair each time
    }
}
BENCHMARK(BM_engine_distance);

void BM_engine_discard(benchmark::State& state) {
    LehmerEngine engine(1);
    const auto count = static_cast<unsigned long long>(state.range(0));
    for (auto _ : state) {
        engine.discard(count);
        benchmark::DoNotOptimize(engine);
    }
}
BENCHMARK(BM_engine_discard)->Arg(1)->Arg(1'000'000)->Arg(1'000'000'000);

// next(engine) through a reference to the family's base: a virtual call.
void draw_through_base(benchmark::State& state, RandomGenerator& generator) {
    LehmerEngine engine(1);
    for (auto _ : state) benchmark::DoNotOptimize(generator.next(engine));
}
void BM_engine_next_exponential_as_base(benchmark::State& state) {
    ExponentialGenerator g(10.0f);
    draw_through_base(state, g);
}
void BM_engine_next_normal_as_base(benchmark::State& state) {
    NormalGenerator g(10.0f, 2.0f);
    draw_through_base(state, g);
}
void BM_engine_next_erlang_as_base(benchmark::State& state) {
    ErlangGenerator g(10.0f, static_cast<std::int16_t>(state.range(0)));
    draw_through_base(state, g);
}
BENCHMARK(BM_engine_next_exponential_as_base);
BENCHMARK(BM_engine_next_normal_as_base);
BENCHMARK(BM_engine_next_erlang_as_base)->Arg(2)->Arg(10);

// A consumer's generator that overrides next() alone: the base's default
// engine draw lends it the shared state.
class OwnExponential : public RandomGenerator {
public:
    extended next() override { return generator_.next(); }

private:
    ExponentialGenerator generator_{10.0f};
};
void BM_engine_next_consumer_default(benchmark::State& state) {
    OwnExponential g;
    draw_through_base(state, g);
}
BENCHMARK(BM_engine_next_consumer_default);

// A checked replication's variate: the engine draw and the steps that count
// its draws. The replication is as long as the benchmark may run.
void BM_replication_draw_normal(benchmark::State& state) {
    NormalGenerator g(10.0f, 2.0f);
    ReplicationEngine replication(1, 0, LehmerEngine::period);
    for (auto _ : state) benchmark::DoNotOptimize(replication.draw(g));
}
BENCHMARK(BM_replication_draw_normal);

void BM_replication_draw_exponential(benchmark::State& state) {
    ExponentialGenerator g(10.0f);
    ReplicationEngine replication(1, 0, LehmerEngine::period);
    for (auto _ : state) benchmark::DoNotOptimize(replication.draw(g));
}
BENCHMARK(BM_replication_draw_exponential);

}  // namespace

// SPDX-License-Identifier: MIT
// The class of a unit draw for K classes: the search the chi-square test uses,
// and the straightforward scan it replaces.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "fitklass/class_search.h"
#include "random/random_generator.h"

#include "tests/unit/class_scan.h"  // the reference scan

using namespace kalmir;
using namespace kalmir::fitklass;

namespace {

std::vector<float> unit_draws() {
    RandomGenerator::shared_seed = 1;
    UniformGenerator g;
    std::vector<float> draws(4096);
    for (float& u : draws) u = static_cast<float>(g.unit_draw());
    return draws;
}

void BM_class_search(benchmark::State& state) {
    const auto classes = static_cast<std::int16_t>(state.range(0));
    const ClassBounds search(class_width(classes), classes);
    const std::vector<float> draws = unit_draws();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(search.class_of(draws[i]));
        i = (i + 1) & (draws.size() - 1);  // 4096 draws
    }
}
BENCHMARK(BM_class_search)->Arg(11)->Arg(100)->Arg(1000)->Arg(16383)->Arg(32767);

// Describing each binade's bounds, once a run.
void BM_class_bounds_setup(benchmark::State& state) {
    const auto classes = static_cast<std::int16_t>(state.range(0));
    for (auto _ : state) {
        const ClassBounds search(class_width(classes), classes);
        benchmark::DoNotOptimize(search.class_of(0.5f));
    }
}
BENCHMARK(BM_class_bounds_setup)->Arg(11)->Arg(1000)->Arg(32767);

void BM_class_scan(benchmark::State& state) {
    const auto classes = static_cast<std::int16_t>(state.range(0));
    const float width = class_width(classes);
    const std::vector<float> draws = unit_draws();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(class_of(draws[i], width, classes));
        i = (i + 1) & (draws.size() - 1);  // 4096 draws
    }
}
BENCHMARK(BM_class_scan)->Arg(11)->Arg(100)->Arg(1000);

}  // namespace

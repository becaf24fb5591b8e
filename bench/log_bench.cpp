// SPDX-License-Identifier: MIT
// The library's logarithm beside the C library's, on unit draws k 2^-31:
// throughput (independent inputs) and latency (each input waits for the
// previous result).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "random/internal/log.h"

namespace {

const std::vector<double>& unit_draws() {
    static const std::vector<double> draws = [] {
        std::mt19937 random(12345);
        std::vector<double> v(4096);
        for (auto& u : v) u = static_cast<double>(random() % 0x7fffffff + 1) * 0x1p-31;
        return v;
    }();
    return draws;
}

template <double (*log)(double)>
void throughput(benchmark::State& state) {
    const auto& draws = unit_draws();
    for (auto _ : state) {
        for (const double u : draws) benchmark::DoNotOptimize(log(u));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(draws.size()));
}

// The previous result, scaled far below the draw's last bit, leaves the input
// unchanged but makes it wait.
template <double (*log)(double)>
void latency(benchmark::State& state) {
    const auto& draws = unit_draws();
    double result = 0;
    for (auto _ : state) {
        for (const double u : draws) result = log(u + result * 0x1p-80);
    }
    benchmark::DoNotOptimize(result);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(draws.size()));
}

// ln_each over the same draws, several in the lanes at once.
void throughput_each(benchmark::State& state) {
    const auto& draws = unit_draws();
    std::vector<double> logs(draws.size());
    for (auto _ : state) {
        kalmir::detail::ln_each(draws, logs);
        benchmark::DoNotOptimize(logs.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(draws.size()));
}

double std_log(double x) {
    return std::log(x);
}

BENCHMARK(throughput<kalmir::detail::ln>)->Name("BM_log_throughput/kalmir_ln");
BENCHMARK(throughput_each)->Name("BM_log_throughput/kalmir_ln_each");
BENCHMARK(throughput<std_log>)->Name("BM_log_throughput/std_log");
BENCHMARK(latency<kalmir::detail::ln>)->Name("BM_log_latency/kalmir_ln");
BENCHMARK(latency<std_log>)->Name("BM_log_latency/std_log");

}  // namespace

// SPDX-License-Identifier: MIT
// The software extended type against the x87's long double, per operation:
// each iteration runs the operation over 1024 operand pairs of mixed
// magnitudes, so the figures are per 1024 operations.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>

#include "random/soft_extended.h"

using kalmir::detail::soft_extended;

namespace {

constexpr std::size_t pairs = 1024;

template <class Real>
struct Operands {
    std::array<Real, pairs> a{};
    std::array<Real, pairs> b{};
    std::array<Real, pairs> result{};

    Operands() {
        std::mt19937_64 bits(42);
        std::uniform_real_distribution<double> unit(0.5, 1.0);
        std::uniform_int_distribution<int> exponent(-40, 40);
        for (std::size_t i = 0; i < pairs; ++i) {
            a[i] = Real(std::ldexp(unit(bits), exponent(bits))) / Real(3.0);
            b[i] = Real(std::ldexp(unit(bits), exponent(bits))) / Real(7.0);
        }
    }
};

enum class Op { add, multiply, divide, to_double, compare };

template <class Real, Op op>
void BM_operation(benchmark::State& state) {
    Operands<Real> o;
    double narrowed = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < pairs; ++i) {
            if constexpr (op == Op::add) o.result[i] = o.a[i] + o.b[i];
            if constexpr (op == Op::multiply) o.result[i] = o.a[i] * o.b[i];
            if constexpr (op == Op::divide) o.result[i] = o.a[i] / o.b[i];
            if constexpr (op == Op::to_double) narrowed += static_cast<double>(o.a[i]);
            if constexpr (op == Op::compare) narrowed += o.a[i] < o.b[i] ? 1.0 : 0.0;
        }
        benchmark::DoNotOptimize(o.result);
        benchmark::DoNotOptimize(narrowed);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pairs));
}

BENCHMARK(BM_operation<long double, Op::add>)->Name("x87/add");
BENCHMARK(BM_operation<soft_extended, Op::add>)->Name("soft/add");
BENCHMARK(BM_operation<long double, Op::multiply>)->Name("x87/multiply");
BENCHMARK(BM_operation<soft_extended, Op::multiply>)->Name("soft/multiply");
BENCHMARK(BM_operation<long double, Op::divide>)->Name("x87/divide");
BENCHMARK(BM_operation<soft_extended, Op::divide>)->Name("soft/divide");
BENCHMARK(BM_operation<long double, Op::to_double>)->Name("x87/to_double");
BENCHMARK(BM_operation<soft_extended, Op::to_double>)->Name("soft/to_double");
BENCHMARK(BM_operation<long double, Op::compare>)->Name("x87/compare");
BENCHMARK(BM_operation<soft_extended, Op::compare>)->Name("soft/compare");

}  // namespace

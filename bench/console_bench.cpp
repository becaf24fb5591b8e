// SPDX-License-Identifier: MIT
// The number texts over a spread of values, and the console stream's items as
// the programs' progress lines use them.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/console_stream.h"
#include "console/number_text.h"
#include "program_support/stream_access.h"

using namespace kalmir;

namespace {

void BM_integer_text(benchmark::State& state) {
    const std::vector<std::int32_t> values = {0, 7, -42, 1000, 99999, 1234567, -2147483647 - 1, 2147483647};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(integer_text(values[i]));
        i = (i + 1) % values.size();
    }
}
BENCHMARK(BM_integer_text);

// Small, large, fixed and scientific, and values just below a rounding step.
void BM_real_text(benchmark::State& state) {
    // Doubles widened, so that the values are the same whichever type holds
    // extended values.
    std::vector<extended> values;
    for (const double v : {0.5, 100.0, 98.76000213623046875, 1e-4, 1.2345675e-5, 16777216.0, 16777217.0,
                           9.9999995e7, 3.4028234663852886e38, 1.4e-45, -0.0999999, 147.304886}) {
        values.push_back(widen(v));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(real_text(values[i]));
        i = (i + 1) % values.size();
    }
}
BENCHMARK(BM_real_text);

ssize_t discard(int /*fd*/, const void* /*bytes*/, std::size_t count) {
    return static_cast<ssize_t>(count);
}

// The sampler's progress text: "   \r" and the draw count, into a stream whose
// blocks are discarded.
void BM_stream_progress_item(benchmark::State& state) {
    ConsoleStream out(-1);
    detail::use_write(out, &discard);
    std::int32_t drawn = 1000000;
    for (auto _ : state) {
        out << "   \r" << drawn;
        ++drawn;
    }
}
BENCHMARK(BM_stream_progress_item);

// The two items of it apart.
void BM_stream_text_item(benchmark::State& state) {
    ConsoleStream out(-1);
    detail::use_write(out, &discard);
    for (auto _ : state) out << "   \r";
}
BENCHMARK(BM_stream_text_item);

void BM_stream_integer_item(benchmark::State& state) {
    ConsoleStream out(-1);
    detail::use_write(out, &discard);
    std::int32_t drawn = 1000000;
    for (auto _ : state) {
        out << drawn;
        ++drawn;
    }
}
BENCHMARK(BM_stream_integer_item);

}  // namespace

// The number texts over a spread of values, and the console stream's items as
// the programs' progress lines use them.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kalmir/console/console_stream.h"
#include "kalmir/console/number_text.h"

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
    const std::vector<long double> values = {
        0.5L,        100.0L,       98.76000213623046875L,  1e-4L,    1.2345675e-5L, 16777216.0L,
        16777217.0L, 9.9999995e7L, 3.4028234663852886e38L, 1.4e-45L, -0.0999999L,   147.304886L,
    };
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
    ConsoleStream out(-1, &discard);
    std::int32_t drawn = 1000000;
    for (auto _ : state) {
        out << "   \r" << drawn;
        ++drawn;
    }
}
BENCHMARK(BM_stream_progress_item);

// The two items of it apart.
void BM_stream_text_item(benchmark::State& state) {
    ConsoleStream out(-1, &discard);
    for (auto _ : state) out << "   \r";
}
BENCHMARK(BM_stream_text_item);

void BM_stream_integer_item(benchmark::State& state) {
    ConsoleStream out(-1, &discard);
    std::int32_t drawn = 1000000;
    for (auto _ : state) {
        out << drawn;
        ++drawn;
    }
}
BENCHMARK(BM_stream_integer_item);

}  // namespace

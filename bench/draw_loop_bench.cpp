// The compute of VERTPROB's draw loop per draw, with the bytes handed to a
// write that does nothing: each generator's fill, the running count, the
// sample's sums and the progress text, and both together per letter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "kalmir/console/console_stream.h"
#include "kalmir/console/decimal_counter.h"
#include "kalmir/random/distribution_generators.h"
#include "kalmir/random/random_generator.h"
#include "kalmir/vertprob/sampler.h"

using namespace kalmir;

namespace {

constexpr std::size_t block = 256;

ssize_t discard(int /*fd*/, const void* /*bytes*/, std::size_t count) {
    return static_cast<ssize_t>(count);
}

template <class Generator>
void fill_blocks(benchmark::State& state, Generator& generator) {
    RandomGenerator::shared_seed = 1;
    float values[block];
    for (auto _ : state) {
        generator.fill(values);
        benchmark::DoNotOptimize(values);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(block));
}

void BM_fill_exponential(benchmark::State& state) {
    ExponentialGenerator g(10.0f);
    fill_blocks(state, g);
}
void BM_fill_normal(benchmark::State& state) {
    NormalGenerator g(10.0f, 2.0f);
    fill_blocks(state, g);
}
void BM_fill_uniform(benchmark::State& state) {
    UniformGenerator g(10.0f, 2.0f);
    fill_blocks(state, g);
}
void BM_fill_erlang(benchmark::State& state) {
    ErlangGenerator g(10.0f, static_cast<std::int16_t>(state.range(0)));
    fill_blocks(state, g);
}
BENCHMARK(BM_fill_exponential);
BENCHMARK(BM_fill_normal);
BENCHMARK(BM_fill_uniform);
BENCHMARK(BM_fill_erlang)->Arg(2)->Arg(10);

void BM_lehmer_states(benchmark::State& state) {
    std::uint32_t states[block];
    std::uint32_t from = 1;
    for (auto _ : state) {
        detail::lehmer_states(from, states);
        from = states[block - 1];
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(block));
}
BENCHMARK(BM_lehmer_states);

// The running count: one increment and one store of its text.
void BM_decimal_counter(benchmark::State& state) {
    DecimalCounter counter(1000000);
    char out[DecimalCounter::max_store];
    for (auto _ : state) {
        counter.increment();
        benchmark::DoNotOptimize(counter.write_to(out));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_decimal_counter);

// VERTPROB's two halves, as the program runs them: the sample drawn and
// summed (sum_sample, in a thread of its own in a long run), and the progress
// text into a stream whose blocks are discarded (write_progress_texts); and
// both one after the other, what a run would cost in one thread.
constexpr std::int32_t sample_count = 4096;

template <class Generator>
void sample_sums(benchmark::State& state, Generator& generator, float centre) {
    RandomGenerator::shared_seed = 1;
    for (auto _ : state) {
        const vertprob::SampleSums sums = vertprob::sum_sample(generator, sample_count, centre);
        benchmark::DoNotOptimize(sums);
    }
    state.SetItemsProcessed(state.iterations() * sample_count);
}

void BM_sample_sums_e(benchmark::State& state) {
    ExponentialGenerator g(10.0f);
    sample_sums(state, g, 10.0f);
}
void BM_sample_sums_n(benchmark::State& state) {
    NormalGenerator g(10.0f, 2.0f);
    sample_sums(state, g, 10.0f);
}
void BM_sample_sums_g(benchmark::State& state) {
    UniformGenerator g(10.0f, 2.0f);
    sample_sums(state, g, 6.0f);
}
void BM_sample_sums_l(benchmark::State& state) {
    ErlangGenerator g(10.0f, 2);
    sample_sums(state, g, 10.0f);
}
BENCHMARK(BM_sample_sums_e);
BENCHMARK(BM_sample_sums_n);
BENCHMARK(BM_sample_sums_g);
BENCHMARK(BM_sample_sums_l);

// The progress text of a run of a million draws (seven-digit counts), per
// draw.
void BM_progress_texts(benchmark::State& state) {
    constexpr std::int32_t count = 1000000;
    ConsoleStream out(-1, &discard);
    for (auto _ : state) vertprob::write_progress_texts(out, count);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_progress_texts);

template <class Generator>
void draw_loop(benchmark::State& state, Generator& generator, float centre) {
    RandomGenerator::shared_seed = 1;
    ConsoleStream out(-1, &discard);
    for (auto _ : state) {
        const vertprob::SampleSums sums = vertprob::sum_sample(generator, sample_count, centre);
        vertprob::write_progress_texts(out, sample_count);
        benchmark::DoNotOptimize(sums);
    }
    state.SetItemsProcessed(state.iterations() * sample_count);
}

void BM_draw_loop_e(benchmark::State& state) {
    ExponentialGenerator g(10.0f);
    draw_loop(state, g, 10.0f);
}
void BM_draw_loop_n(benchmark::State& state) {
    NormalGenerator g(10.0f, 2.0f);
    draw_loop(state, g, 10.0f);
}
void BM_draw_loop_g(benchmark::State& state) {
    UniformGenerator g(10.0f, 2.0f);
    draw_loop(state, g, 6.0f);
}
void BM_draw_loop_l(benchmark::State& state) {
    ErlangGenerator g(10.0f, 2);
    draw_loop(state, g, 10.0f);
}
BENCHMARK(BM_draw_loop_e);
BENCHMARK(BM_draw_loop_n);
BENCHMARK(BM_draw_loop_g);
BENCHMARK(BM_draw_loop_l);

// The loop as it was before the blocked draws, for comparison: one virtual
// next() a draw, the sums, and the progress text as two stream items with the
// count as an integer.
void serial_loop(benchmark::State& state, RandomGenerator& generator, float centre_value) {
    RandomGenerator::shared_seed = 1;
    ConsoleStream out(-1, &discard);
    const extended centre = widen(centre_value);
    float sum = 0.0f;
    float square_sum = 0.0f;
    std::int32_t drawn = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < block; ++i) {
            const float x = to_single(generator.next());
            const extended deviation = widen(x) - centre;
            square_sum = add_to_single(square_sum, deviation * deviation);
            sum = add_to_single(sum, widen(x));
            drawn = drawn < 2000000000 ? drawn + 1 : 1;
            out << "   \r" << drawn;
        }
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(square_sum);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(block));
}

void BM_serial_loop_e(benchmark::State& state) {
    ExponentialGenerator g(10.0f);
    serial_loop(state, g, 10.0f);
}
void BM_serial_loop_n(benchmark::State& state) {
    NormalGenerator g(10.0f, 2.0f);
    serial_loop(state, g, 10.0f);
}
void BM_serial_loop_g(benchmark::State& state) {
    UniformGenerator g(10.0f, 2.0f);
    serial_loop(state, g, 6.0f);
}
void BM_serial_loop_l(benchmark::State& state) {
    ErlangGenerator g(10.0f, 2);
    serial_loop(state, g, 10.0f);
}
BENCHMARK(BM_serial_loop_e);
BENCHMARK(BM_serial_loop_n);
BENCHMARK(BM_serial_loop_g);
BENCHMARK(BM_serial_loop_l);

}  // namespace

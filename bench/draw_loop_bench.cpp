// SPDX-License-Identifier: MIT
// The compute of VERTPROB's draw loop per draw, with the bytes handed to a
// write that does nothing: each generator's fill, the state steps, the running
// count, the sample's sums and the progress text, both together per letter,
// and the loop as it was before the blocked draws.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "console/console_stream.h"
#include "console/decimal_counter.h"
#include "program_support/stream_access.h"
#include "random/distribution_generators.h"
#include "random/fills/fills.h"
#include "random/lehmer_engine.h"
#include "random/precision.h"
#include "random/random_generator.h"
#include "vertprob/chunked_sample.h"
#include "vertprob/run.h"
#include "vertprob/sample_sums.h"

using namespace kalmir;

namespace {

ssize_t discard(int /*fd*/, const void* /*bytes*/, std::size_t count) {
    return static_cast<ssize_t>(count);
}

// The letters' generators with VERTPROB's default parameters (10 and 2), and
// the centre their samples are summed about. The factories return by value
// into the caller's object, which need not be movable.
struct Exponential {
    static ExponentialGenerator make() { return ExponentialGenerator(10.0f); }
    static constexpr float centre = 10.0f;
};
struct Normal {
    static NormalGenerator make() { return NormalGenerator(10.0f, 2.0f); }
    static constexpr float centre = 10.0f;
};
struct Uniform {
    static UniformGenerator make() { return UniformGenerator(10.0f, 2.0f); }
    static constexpr float centre = 6.0f;
};
struct Erlang {
    static ErlangGenerator make() { return ErlangGenerator(10.0f, 2); }
    static constexpr float centre = 10.0f;
};
struct ErlangOrder10 {  // the fill only: its cost grows with the order
    static ErlangGenerator make() { return ErlangGenerator(10.0f, 10); }
};

constexpr std::size_t block = 256;

template <class Letter>
void BM_fill(benchmark::State& state) {
    auto generator = Letter::make();
    RandomGenerator::shared_seed = 1;
    float values[block];
    for (auto _ : state) {
        detail::fill_from_shared_state(generator, values);
        benchmark::DoNotOptimize(values);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(block));
}

// The same fill from a caller's engine, beside BM_fill.
template <class Letter>
void BM_fill_engine(benchmark::State& state) {
    auto generator = Letter::make();
    LehmerEngine engine(1);
    float values[block];
    for (auto _ : state) {
        detail::fill_from_engine(generator, engine, values);
        benchmark::DoNotOptimize(values);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(block));
}

// VERTPROB's two halves, as the program runs them: the sample drawn and
// summed (sum_sample, in a thread of its own in a long run), and the progress
// text into a stream whose blocks are discarded (write_progress_texts); and
// both one after the other, what a run would cost in one thread.
constexpr std::int32_t sample_count = 4096;

template <class Letter>
void BM_sample_sums(benchmark::State& state) {
    auto generator = Letter::make();
    RandomGenerator::shared_seed = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vertprob::sum_sample(generator, sample_count, Letter::centre));
    }
    state.SetItemsProcessed(state.iterations() * sample_count);
}

template <class Letter>
void BM_draw_loop(benchmark::State& state) {
    auto generator = Letter::make();
    RandomGenerator::shared_seed = 1;
    ConsoleStream out(-1);
    detail::use_write(out, &discard);
    for (auto _ : state) {
        benchmark::DoNotOptimize(vertprob::sum_sample(generator, sample_count, Letter::centre));
        vertprob::write_progress_texts(out, sample_count);
    }
    state.SetItemsProcessed(state.iterations() * sample_count);
}

// The loop as it was before the blocked draws, for comparison: one virtual
// next() a draw, the sums, and the progress text as two stream items with the
// count as an integer.
// Out of line, so that next() stays a virtual call.
[[gnu::noinline]] void serial_loop(benchmark::State& state, RandomGenerator& generator, float centre_value) {
    RandomGenerator::shared_seed = 1;
    ConsoleStream out(-1);
    detail::use_write(out, &discard);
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

template <class Letter>
void BM_serial_loop(benchmark::State& state) {
    auto generator = Letter::make();
    serial_loop(state, generator, Letter::centre);
}

// The sums alone, over a block of the letter's values filled once: each
// value's extended deviation squared and added to the square sum, which is
// rounded to single before the next value adds to it, and the value added to
// the sum, the same way. The square sum's chain of an extended addition and a
// rounding is the loop's critical path, whatever the letter.
template <class Letter>
void BM_sums(benchmark::State& state) {
    auto generator = Letter::make();
    RandomGenerator::shared_seed = 1;
    float values[block];
    detail::fill_from_shared_state(generator, values);
    const extended centre = widen(Letter::centre);
    vertprob::SampleSums sums;
    for (auto _ : state) {
        vertprob::add_values(values, centre, sums);
        benchmark::DoNotOptimize(sums);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(block));
}

#define KALMIR_LETTER_BENCHMARKS(Letter)        \
    BENCHMARK_TEMPLATE(BM_fill, Letter);        \
    BENCHMARK_TEMPLATE(BM_fill_engine, Letter); \
    BENCHMARK_TEMPLATE(BM_sums, Letter);        \
    BENCHMARK_TEMPLATE(BM_sample_sums, Letter); \
    BENCHMARK_TEMPLATE(BM_draw_loop, Letter);   \
    BENCHMARK_TEMPLATE(BM_serial_loop, Letter)

KALMIR_LETTER_BENCHMARKS(Exponential);
KALMIR_LETTER_BENCHMARKS(Normal);
KALMIR_LETTER_BENCHMARKS(Uniform);
KALMIR_LETTER_BENCHMARKS(Erlang);
BENCHMARK_TEMPLATE(BM_fill, ErlangOrder10);
BENCHMARK_TEMPLATE(BM_fill_engine, ErlangOrder10);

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

// The progress text of a run of a million draws (seven-digit counts), per
// draw.
void BM_progress_texts(benchmark::State& state) {
    constexpr std::int32_t count = 1000000;
    ConsoleStream out(-1);
    detail::use_write(out, &discard);
    for (auto _ : state) vertprob::write_progress_texts(out, count);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_progress_texts);

}  // namespace

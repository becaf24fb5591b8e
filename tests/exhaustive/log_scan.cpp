// SPDX-License-Identifier: MIT
// Compares kalmir::detail::ln with MPFR's correctly rounded logarithm for all
// 2^31 - 1 unit draws k 2^-31 and all floats in (0, 1), in 8 threads, and
// counts where the C library's log differs from the correctly rounded value
// and whether that difference reaches a variate: the exponential of mean 10
// (-10 ln u in extended precision, stored as a float), the stage term of the
// Erlang generator of order 2 and mean 10 (-5 ln u, its first sum stored as a
// float), and, for floats s, the polar method's factor double(-2 ln s / s).
// ln_each, the lanes' form the fills use, is checked against MPFR on the same
// inputs, a chunk at a time (and so in every form the processor runs).
// Ends with status 1 on any mismatch with MPFR.
#include <atomic>
#include <bit>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <thread>
#include <vector>

#include <mpfr.h>

#include "random/internal/log.h"

namespace {

constexpr unsigned kThreads = 8;
constexpr std::uint64_t kChunk = std::uint64_t{1} << 20;

struct Counts {
    std::uint64_t mismatches = 0;       // ln differs from MPFR
    std::uint64_t lane_mismatches = 0;  // ln_each differs from MPFR
    std::uint64_t fast_undecided = 0;   // the fast phase's rounding test failed
    std::uint64_t libc_differs = 0;     // std::log differs from MPFR
    std::uint64_t exponential_differs = 0;
    std::uint64_t erlang_stage_differs = 0;
    std::uint64_t polar_factor_differs = 0;
    std::uint64_t first_mismatch = 0;

    void add(const Counts& other) {
        if (mismatches == 0 && other.mismatches != 0) first_mismatch = other.first_mismatch;
        mismatches += other.mismatches;
        lane_mismatches += other.lane_mismatches;
        fast_undecided += other.fast_undecided;
        libc_differs += other.libc_differs;
        exponential_differs += other.exponential_differs;
        erlang_stage_differs += other.erlang_stage_differs;
        polar_factor_differs += other.polar_factor_differs;
    }
};

bool same(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// u is the input, index its number in the scan (k, or the float's bits).
// lane is ln_each's result for u.
void check(double u, double lane, std::uint64_t index, mpfr_t work, Counts& counts) {
    mpfr_set_d(work, u, MPFR_RNDN);
    mpfr_log(work, work, MPFR_RNDN);
    const double exact = mpfr_get_d(work, MPFR_RNDN);
    if (!same(lane, exact)) {
        if (counts.mismatches == 0 && counts.lane_mismatches == 0) counts.first_mismatch = index;
        ++counts.lane_mismatches;
    }
    if (!same(kalmir::detail::ln(u), exact)) {
        if (counts.mismatches == 0) counts.first_mismatch = index;
        ++counts.mismatches;
    }
    double fast = 0;
    if (!kalmir::detail::ln_fast(u, fast)) ++counts.fast_undecided;
    const double libc = std::log(u);
    if (same(libc, exact)) return;
    ++counts.libc_differs;
    const auto cr = static_cast<long double>(exact);
    const auto lc = static_cast<long double>(libc);
    if (static_cast<float>(-10.0L * cr) != static_cast<float>(-10.0L * lc)) ++counts.exponential_differs;
    if (static_cast<float>(0.0L + -5.0L * cr) != static_cast<float>(0.0L + -5.0L * lc)) {
        ++counts.erlang_stage_differs;
    }
    const auto s = static_cast<long double>(u);
    if (static_cast<double>(cr * -2.0L / s) != static_cast<double>(lc * -2.0L / s))
        ++counts.polar_factor_differs;
}

// Runs check(input(i), i) for i in [first, last) over kThreads threads.
template <typename Input>
Counts scan(std::uint64_t first, std::uint64_t last, Input input) {
    std::atomic<std::uint64_t> next{first};
    std::vector<Counts> results(kThreads);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            mpfr_t work;
            mpfr_init2(work, 53);
            std::vector<double> inputs(kChunk);
            std::vector<double> lanes(kChunk);
            for (;;) {
                const std::uint64_t begin = next.fetch_add(kChunk);
                if (begin >= last) break;
                const std::uint64_t end = begin + kChunk < last ? begin + kChunk : last;
                const std::size_t count = end - begin;
                for (std::size_t i = 0; i < count; ++i) inputs[i] = input(begin + i);
                kalmir::detail::ln_each(std::span<const double>(inputs.data(), count),
                                        std::span<double>(lanes.data(), count));
                for (std::size_t i = 0; i < count; ++i)
                    check(inputs[i], lanes[i], begin + i, work, results[t]);
            }
            mpfr_clear(work);
            mpfr_free_cache();
        });
    }
    for (auto& thread : threads) thread.join();
    Counts total;
    for (const auto& r : results) total.add(r);
    return total;
}

bool report(const char* name, const Counts& c, double seconds) {
    std::printf("%s: %.0f s\n  mismatches with MPFR: %" PRIu64 "\n  ln_each's mismatches with MPFR: %" PRIu64
                "\n  fast phase undecided: %" PRIu64 "\n  std::log differs from MPFR: %" PRIu64
                "\n  of these, float(-10 ln u) differs: %" PRIu64
                "\n  float(-5 ln u) (Erlang stage) differs: %" PRIu64
                "\n  double(-2 ln u / u) differs: %" PRIu64 "\n",
                name, seconds, c.mismatches, c.lane_mismatches, c.fast_undecided, c.libc_differs,
                c.exponential_differs, c.erlang_stage_differs, c.polar_factor_differs);
    if (c.mismatches + c.lane_mismatches != 0)
        std::printf("  first mismatch at index %" PRIu64 "\n", c.first_mismatch);
    return std::fflush(stdout) == 0 && c.mismatches == 0 && c.lane_mismatches == 0;
}

template <typename Input>
bool timed(const char* name, std::uint64_t first, std::uint64_t last, Input input) {
    const auto start = std::chrono::steady_clock::now();
    const Counts counts = scan(first, last, input);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return report(name, counts, elapsed.count());
}

}  // namespace

int main() {
    const bool draws = timed("unit draws k 2^-31, k = 1 .. 2^31 - 1", 1, std::uint64_t{1} << 31,
                             [](std::uint64_t k) { return static_cast<double>(k) * 0x1p-31; });
    // Positive floats below 1 are the bit patterns 1 .. 0x3f7fffff.
    const bool floats = timed("floats in (0, 1)", 1, 0x3f800000, [](std::uint64_t bits) {
        return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    });
    return draws && floats ? 0 : 1;
}

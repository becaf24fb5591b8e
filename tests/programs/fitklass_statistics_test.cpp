// SPDX-License-Identifier: MIT
// FITKLASS as a statistical instrument: over many clock seconds, its statistic
// must follow the chi-square law it is compared with. A run with a broken
// class search still prints a plausible number; only the spread of many runs
// shows it. (A source that is merely shifted or reordered keeps that law; the
// exact-byte tests catch it.)
//
// The chi-square distribution function and the Kolmogorov-Smirnov p-value are
// computed here, in a few lines, rather than by a CTest calling Python with
// SciPy: the suite then needs nothing beyond what it already builds with, and
// the check runs under every preset (sanitizers included). The accuracy needed
// is modest: the test asks only whether p exceeds 0.001.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/programs/program_run.h"

namespace {

// The clock seconds: second i = i * 2654435769 mod 2^32 (the golden-ratio, or
// Weyl, sequence, as scripts/make-figures uses), which spreads i = 1 .. n evenly
// over the 32-bit range without the pairs s, s + 2^31 of an even grid, which
// would give neighbouring states.
long long clock_second(std::uint32_t i) {
    return static_cast<long long>(static_cast<std::uint32_t>(i * 2654435769u));
}

// P(X <= x) for X chi-square with k degrees of freedom: the regularised lower
// incomplete gamma function P(k/2, x/2) by its power series (Abramowitz and
// Stegun 6.5.29), which converges for every x, quickly enough for x up to a
// few times k.
double chi_square_cdf(double x, int k) {
    if (x <= 0) return 0;
    const long double a = static_cast<long double>(k) / 2;
    const long double half = static_cast<long double>(x) / 2;
    long double term = 1 / a;
    long double sum = term;
    for (int n = 1; n < 100000 && term > sum * 1e-19L; ++n) {
        term *= half / (a + n);
        sum += term;
    }
    return static_cast<double>(sum * std::exp(a * std::log(half) - half - std::lgamma(a)));
}

// The p-value of the Kolmogorov-Smirnov statistic of a sample against a
// distribution function: the asymptotic Kolmogorov law with Stephens's
// correction for the sample size (Stephens 1970), good to a few per cent of p.
template <typename Cdf>
double kolmogorov_smirnov_p(std::vector<double> sample, Cdf cdf) {
    std::sort(sample.begin(), sample.end());
    const double n = static_cast<double>(sample.size());
    double d = 0;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        const double f = cdf(sample[i]);
        d = std::max({d, static_cast<double>(i + 1) / n - f, f - static_cast<double>(i) / n});
    }
    const double lambda = (std::sqrt(n) + 0.12 + 0.11 / std::sqrt(n)) * d;
    // Below 0.2 the series converges slowly, and p differs from 1 by < 1e-10.
    if (lambda < 0.2) return 1;
    double p = 0;
    for (int j = 1; j <= 100; ++j) {
        p += (j % 2 == 1 ? 2 : -2) * std::exp(-2.0 * j * j * lambda * lambda);
    }
    return std::clamp(p, 0.0, 1.0);
}

TEST(FitklassStatistics, TheHelpersMatchTabledValues) {
    // The helpers against values of the chi-square law (from tables) and
    // exact Kolmogorov-Smirnov p-values of evenly spaced samples that start
    // late in the unit interval.
    EXPECT_NEAR(chi_square_cdf(2.0, 2), 1 - std::exp(-1.0), 1e-12);
    EXPECT_NEAR(chi_square_cdf(123.225, 99), 0.95, 1e-4);
    EXPECT_NEAR(chi_square_cdf(77.046, 99), 0.05, 1e-4);
    struct Case {
        double start;
        double exact_p;
    };
    for (const Case c : {Case{0.0, 1.0}, Case{0.1, 0.20966}, Case{0.2, 0.00039863}}) {
        std::vector<double> sample;
        sample.reserve(100);
        for (int i = 0; i < 100; ++i) sample.push_back(c.start + (1 - c.start) * (i + 0.5) / 100);
        const double p = kolmogorov_smirnov_p(sample, [](double x) { return x; });
        EXPECT_NEAR(p, c.exact_p, 0.1 * c.exact_p) << "start " << c.start;
    }
}

// 200 runs of 10000 draws in 100 classes (e = 100), against chi-square with
// 99 degrees of freedom. Deterministic at these seconds: the sound program
// gives p = 0.34, a class search off by one bound below 1e-17.
TEST(FitklassStatistics, HundredClassesFollowTheChiSquareLaw) {
    constexpr int runs = 200;
    std::vector<double> statistics;
    statistics.reserve(runs);
    for (std::uint32_t i = 1; i <= runs; ++i) {
        RunOptions options;
        options.clock = clock_second(i);
        const RunResult run = run_program(FITKLASS_PATH, {"10000", "100"}, options);
        ASSERT_EQ(run.status, 0) << "clock " << options.clock;
        const std::size_t at = run.out.rfind("Resultat: ");
        ASSERT_NE(at, std::string::npos) << "clock " << options.clock;
        statistics.push_back(std::stod(run.out.substr(at + 10)));
    }
    const double p = kolmogorov_smirnov_p(statistics, [](double x) { return chi_square_cdf(x, 99); });
    std::ostringstream shown_p;
    shown_p << std::setprecision(3) << p;
    RecordProperty("p", shown_p.str());
    EXPECT_GT(p, 0.001) << "the statistics of " << runs << " runs do not follow chi-square(99)";
}

}  // namespace

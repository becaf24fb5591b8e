#include "kalmir/vertprob/sampler.h"

#include <unistd.h>
#include <new>

#include "kalmir/console/arguments.h"
#include "kalmir/console/console_stream.h"
#include "kalmir/random/distribution_generators.h"
#include "kalmir/random/precision.h"

namespace kalmir::vertprob {

namespace {

void write_usage() {
    console << end_of_line;
    console << "Um die Default-Parameter zu \x84ndern, folgende Syntax benutzen:" << end_of_line;  // "ändern"
    console << "VERTPROB [Anzahl ZZ] [Generator] [Parameter1] [Parameter2]" << end_of_line;
    console << end_of_line;
    console << "Generator:\t e Exponentialverteilung (Erwartungswert)" << end_of_line;
    console << "\t\t n Normalverteilung (Erwartungswert,Standardabw)" << end_of_line;
    console << "\t\t g Gleichverteilung (Untere Grenze,Obere Grenze)" << end_of_line;
    console << "\t\t l Erlangverteilung (Erwartungswert,Ordnung)";
}

void report_out_of_memory() {
    constexpr char message[] = "VERTPROB: out of memory\n";
    if (::write(STDERR_FILENO, message, sizeof message - 1) < 0) {
        // Nothing more can be reported.
    }
}

enum class Distribution { none, exponential, normal, uniform, erlang };

Distribution distribution_of(char letter) {
    switch (letter) {
    case 'E':
    case 'e': return Distribution::exponential;
    case 'N':
    case 'n': return Distribution::normal;
    case 'G':
    case 'g': return Distribution::uniform;
    case 'L':
    case 'l': return Distribution::erlang;
    default: return Distribution::none;
    }
}

// The generator of the chosen distribution, with its centre (theoretical
// mean), after writing the header line with its theoretical variance.
struct Chosen {
    RandomGenerator* generator = nullptr;
    float centre = 0.0f;
};

Chosen create_and_describe(Distribution distribution, std::int16_t p1, std::int16_t p2) {
    const auto mean = static_cast<float>(p1);
    switch (distribution) {
    case Distribution::exponential: {
        auto* generator = new (std::nothrow) ExponentialGenerator(mean);
        if (generator == nullptr) return {};
        const std::int32_t variance = std::int32_t{p1} * p1;  // at most 2^30
        console << "EXPONENTIALVERTEILT(" << p1 << ")";
        console << "\t (theoret. Streuung: " << variance << " )" << end_of_line;
        return {generator, mean};
    }
    case Distribution::normal: {
        auto* generator = new (std::nothrow) NormalGenerator(mean, static_cast<float>(p2));
        if (generator == nullptr) return {};
        const std::int32_t variance = std::int32_t{p2} * p2;
        console << "NORMALVERTEILT(" << p1 << "," << p2 << ")";
        console << "\t (theoret. Streuung: " << variance << " )" << end_of_line;
        return {generator, mean};
    }
    case Distribution::erlang: {
        auto* generator = new (std::nothrow) ErlangGenerator(mean, p2);
        if (generator == nullptr) return {};
        // (p1 / k)^2 * k for the order k the generator draws with.
        const extended k = p2 > 0 ? widen(p2) : widen(1);
        const extended q = widen(p1) / k;
        const float variance = to_single(q * q * k);
        console << "ERLANGVERTEILT(" << p1 << "," << p2 << ")";
        console << "\t (theoret. Streuung: " << variance << " )" << end_of_line;
        return {generator, mean};
    }
    case Distribution::uniform: {
        auto* generator = new (std::nothrow) UniformGenerator(mean, static_cast<float>(p2));
        if (generator == nullptr) return {};
        // (p2 - p1)^2 / 12, the square exact (at most 4294836225).
        const std::int64_t width = std::int64_t{p2} - p1;
        const double variance = to_double(widen(width * width) / widen(12));
        const float centre = to_single(widen(p1 + p2) / widen(2));
        console << "GLEICHVERTEILT(" << p1 << "," << p2 << ")";
        console << "\t (theoret. Streuung: " << variance << " )" << end_of_line;
        return {generator, centre};
    }
    case Distribution::none: break;
    }
    return {};
}

}  // namespace

PreparedSample prepare_sample(int argc, char** argv) {
    console << end_of_line;
    console << "ZZ-Generatoren des Simulationssystems von KALMIR." << end_of_line;

    if (argc <= 1) {
        write_usage();
        return {};
    }
    if (argc > 5) {
        console << "Bad Arguments.\n";
        return {};
    }

    const std::int32_t count = argument_number(argument_at(argc, argv, 1));
    const std::int16_t p1 =
        argc > 3 ? low_16_bits(argument_number(argument_at(argc, argv, 3))) : std::int16_t{10};
    const std::int16_t p2 =
        argc > 4 ? low_16_bits(argument_number(argument_at(argc, argv, 4))) : std::int16_t{2};

    const Distribution distribution = distribution_of(argument_at(argc, argv, 2)[0]);
    if (distribution == Distribution::none) {
        console << " Bad 2nd Argument.\n";
        return {};
    }
    // The mean divides by the count and the empirical variance by count - 1.
    if (count == 0 || count == 1) {
        console << " Bad 1st Argument.\n";
        return {};
    }

    const Chosen chosen = create_and_describe(distribution, p1, p2);
    if (chosen.generator == nullptr) {
        report_out_of_memory();
        return {};
    }

    console << "Anzahl ZZ: " << count << end_of_line;
    return {true, vertprob_done, {chosen.generator, chosen.centre, count}};
}

int draw_sample(const Sample& sample) {
    const std::int32_t count = sample.count;
    const extended centre = widen(sample.centre);

    float sum = 0.0f;
    float square_sum = 0.0f;  // of the deviations from the centre
    std::int32_t drawn = 0;
    while (drawn < count) {
        const float x = to_single(sample.generator->next());
        const extended deviation = widen(x) - centre;
        square_sum = add_to_single(square_sum, deviation * deviation);
        sum = add_to_single(sum, widen(x));
        ++drawn;
        console << "   \r" << drawn;
    }

    const float mean = to_single(widen(sum) / widen(count));
    console << end_of_line;
    console << "Mittelwert:" << mean << end_of_line;

    // count - 1 wraps as a 32-bit integer, so the most negative count divides
    // by 2^31 - 1 rather than overflowing.
    const auto divisor = static_cast<std::int32_t>(static_cast<std::uint32_t>(count) - 1u);
    const float variance = to_single(widen(square_sum) / widen(divisor));
    console << "Empirische Streuung: " << variance << end_of_line;

    return vertprob_done;
}

}  // namespace kalmir::vertprob

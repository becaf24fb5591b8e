#include "kalmir/vertprob/sampler.h"

#include <new>

#include "kalmir/console/arguments.h"
#include "kalmir/console/console_stream.h"
#include "kalmir/random/distribution_generators.h"
#include "kalmir/random/precision.h"

namespace kalmir::vertprob {

std::int32_t exponential_variance(std::int16_t mean) {
    return std::int32_t{mean} * mean;  // at most 2^30
}

std::int32_t normal_variance(std::int16_t deviation) {
    return std::int32_t{deviation} * deviation;
}

float erlang_variance(std::int16_t mean, std::int16_t order) {
    const extended k = order > 0 ? widen(order) : widen(1);
    const extended q = widen(mean) / k;
    return to_single(q * q * k);
}

double uniform_variance(std::int16_t bound1, std::int16_t bound2) {
    const std::int64_t width = std::int64_t{bound2} - bound1;  // the square exact: at most 4294836225
    return to_double(widen(width * width) / widen(12));
}

float uniform_centre(std::int16_t bound1, std::int16_t bound2) {
    return to_single(widen(bound1 + bound2) / widen(2));
}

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

// The header line of the chosen distribution with its theoretical variance.
void write_header(Distribution distribution, std::int16_t p1, std::int16_t p2) {
    switch (distribution) {
    case Distribution::exponential:
        console << "EXPONENTIALVERTEILT(" << p1 << ")";
        console << "\t (theoret. Streuung: " << exponential_variance(p1) << " )" << end_of_line;
        return;
    case Distribution::normal:
        console << "NORMALVERTEILT(" << p1 << "," << p2 << ")";
        console << "\t (theoret. Streuung: " << normal_variance(p2) << " )" << end_of_line;
        return;
    case Distribution::erlang:
        console << "ERLANGVERTEILT(" << p1 << "," << p2 << ")";
        console << "\t (theoret. Streuung: " << erlang_variance(p1, p2) << " )" << end_of_line;
        return;
    case Distribution::uniform:
        console << "GLEICHVERTEILT(" << p1 << "," << p2 << ")";
        console << "\t (theoret. Streuung: " << uniform_variance(p1, p2) << " )" << end_of_line;
        return;
    case Distribution::none: return;
    }
}

// The generator of the chosen distribution, with its centre (theoretical
// mean); no generator when memory runs out.
struct Chosen {
    RandomGenerator* generator = nullptr;
    float centre = 0.0f;
};

Chosen create(Distribution distribution, std::int16_t p1, std::int16_t p2) {
    const auto mean = static_cast<float>(p1);
    switch (distribution) {
    case Distribution::exponential: return {new (std::nothrow) ExponentialGenerator(mean), mean};
    case Distribution::normal:
        return {new (std::nothrow) NormalGenerator(mean, static_cast<float>(p2)), mean};
    case Distribution::erlang: return {new (std::nothrow) ErlangGenerator(mean, p2), mean};
    case Distribution::uniform:
        return {new (std::nothrow) UniformGenerator(mean, static_cast<float>(p2)), uniform_centre(p1, p2)};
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

    const Chosen chosen = create(distribution, p1, p2);
    if (chosen.generator == nullptr) {
        report_out_of_memory();
        return {false, vertprob_out_of_memory, {}};
    }
    write_header(distribution, p1, p2);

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

#include "kalmir/vertprob/sampler.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <span>
#include <thread>
#include <typeinfo>

#include "kalmir/console/arguments.h"
#include "kalmir/console/console_stream.h"
#include "kalmir/console/decimal_counter.h"
#include "kalmir/console/internal/start_beside.h"
#include "kalmir/console/internal/stream_buffer.h"
#include "kalmir/random/distribution_generators.h"
#include "kalmir/random/internal/blocks.h"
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

namespace {

// The progress text of a draw: "   \r" and the running count.
constexpr char progress_text[] = "   \r";
constexpr std::size_t progress_size = sizeof progress_text - 1;
constexpr std::size_t progress_room = progress_size + DecimalCounter::max_store;

// The progress text through the stream's items, at the buffer's end. Out of
// line, with the count passed by value, so that the loop's count never has
// its address taken and stays in registers.
[[gnu::noinline]] void write_progress(ConsoleStream& out, DecimalCounter drawn) {
    out << progress_text << drawn;
}

// Adds the values to the sums in turn, the sums held in locals.
void add_values(std::span<const float> values, extended centre, SampleSums& sums) {
    float sum = sums.sum;
    float square_sum = sums.square_sum;
    for (const float x : values) {
        const extended deviation = widen(x) - centre;
        square_sum = add_to_single(square_sum, deviation * deviation);
        sum = add_to_single(sum, widen(x));
    }
    sums.sum = sum;
    sums.square_sum = square_sum;
}

// The draws come a block at a time: from a generator's fill, and, in one
// thread, between the texts.
constexpr std::int32_t block = 256;

// The draws of a generator whose type is known, a block at a time from its
// fill, which gives the values of successive next() calls.
template <class Generator>
void draw_blocks(Generator& generator, std::int32_t count, extended centre, SampleSums& sums) {
    float values[block];
    for (std::int32_t left = count; left > 0; left -= block) {
        const auto run = static_cast<std::size_t>(left < block ? left : block);
        detail::fill(generator, std::span<float>(values, run));
        add_values(std::span<const float>(values, run), centre, sums);
    }
}

// Adds count draws to the sums.
void add_sample(RandomGenerator& generator, std::int32_t count, extended centre, SampleSums& sums) {
    const std::type_info& type = typeid(generator);
    if (type == typeid(ExponentialGenerator)) {
        draw_blocks(static_cast<ExponentialGenerator&>(generator), count, centre, sums);
    } else if (type == typeid(NormalGenerator)) {
        draw_blocks(static_cast<NormalGenerator&>(generator), count, centre, sums);
    } else if (type == typeid(UniformGenerator)) {
        draw_blocks(static_cast<UniformGenerator&>(generator), count, centre, sums);
    } else if (type == typeid(ErlangGenerator)) {
        draw_blocks(static_cast<ErlangGenerator&>(generator), count, centre, sums);
    } else {
        for (std::int32_t drawn = 0; drawn < count; ++drawn) {
            const float x = to_single(generator.next());
            add_values(std::span<const float>(&x, 1), centre, sums);
        }
    }
}

// The texts of count draws after the ones counted so far; returns the count.
// The count is kept in locals and each text is stored straight into the
// stream's buffer while it has room for a whole one; at its end a text goes
// through the stream's items, which write the same blocks.
DecimalCounter write_texts(ConsoleStream& stream, DecimalCounter drawn, std::int32_t count) {
    std::span<char> room = detail::free_space(stream);
    char* out = room.data();
    std::size_t left = room.size();
    for (std::int32_t k = 0; k < count; ++k) {
        drawn.increment();
        if (left >= progress_room) {
            std::memcpy(out, progress_text, progress_size);
            const std::size_t size = progress_size + drawn.write_to(out + progress_size);
            out += size;
            left -= size;
        } else {
            detail::commit(stream, room.size() - left);
            write_progress(stream, drawn);
            room = detail::free_space(stream);
            out = room.data();
            left = room.size();
        }
    }
    detail::commit(stream, room.size() - left);
    return drawn;
}

// From this many draws on, the sample is drawn in a thread of its own: below
// it, starting one would cost more than it saves.
constexpr std::int32_t draw_beside_from = 4096;

}  // namespace

SampleSums sum_sample(RandomGenerator& generator, std::int32_t count, float centre) {
    SampleSums sums;
    add_sample(generator, count, widen(centre), sums);
    return sums;
}

void write_progress_texts(ConsoleStream& stream, std::int32_t count) {
    write_texts(stream, DecimalCounter{0}, count);
}

SampleSums draw_with_progress(const Sample& sample) {
    SampleSums sums;
    std::thread drawing;
    const auto draw = [&sums, &sample] { sums = sum_sample(*sample.generator, sample.count, sample.centre); };
    if (sample.count >= draw_beside_from && detail::start_beside(drawing, draw)) {
        write_progress_texts(console, sample.count);
        drawing.join();
        return sums;
    }
    // In this thread, a block of draws and then its texts, so that the texts
    // keep pace with the draws, as a reader watching them expects.
    const extended centre = widen(sample.centre);
    DecimalCounter drawn{0};
    for (std::int32_t left = sample.count; left > 0; left -= block) {
        const std::int32_t run = left < block ? left : block;
        add_sample(*sample.generator, run, centre, sums);
        drawn = write_texts(console, drawn, run);
    }
    return sums;
}

int draw_sample(const Sample& sample) {
    const std::int32_t count = sample.count;
    const SampleSums sums = draw_with_progress(sample);

    const float mean = to_single(widen(sums.sum) / widen(count));
    console << end_of_line;
    console << "Mittelwert:" << mean << end_of_line;

    // count - 1 wraps as a 32-bit integer, so the most negative count divides
    // by 2^31 - 1 rather than overflowing.
    const auto divisor = static_cast<std::int32_t>(static_cast<std::uint32_t>(count) - 1u);
    const float variance = to_single(widen(sums.square_sum) / widen(divisor));
    console << "Empirische Streuung: " << variance << end_of_line;

    return vertprob_done;
}

}  // namespace kalmir::vertprob

#include "kalmir/fitklass/chi_square.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <thread>

#include "kalmir/console/arguments.h"
#include "kalmir/console/console_stream.h"
#include "kalmir/console/internal/start_beside.h"
#include "kalmir/fitklass/class_search.h"
#include "kalmir/random/internal/blocks.h"
#include "kalmir/random/precision.h"
#include "kalmir/random/random_generator.h"

namespace kalmir::fitklass {

namespace {

void write_usage() {
    console << end_of_line;
    console << "Syntax: FITKLASS {Anzahl ZZ (mind.100)} [Klassenanzahl(=100)]" << end_of_line;
    // "muß" and "größer" in code page 437.
    console << "Anzahl ZZ mu\xE1 Vielfaches von Klassenanzahl sein und "
            << "mindestens 10mal gr\x94\xE1"
               "er."
            << end_of_line;
}

// A failed allocation: the stream's report, by the program's name, and its
// status.
int out_of_memory() {
    report_out_of_memory();
    return fitklass_out_of_memory;
}

// The header: the banner, the class and draw counts and the acceptance
// interval K - 2 sqrt K to K + 2 sqrt K.
void write_header(const ChiSquareTest& test) {
    const std::int16_t classes = test.classes;
    const float root = to_single(widen(std::sqrt(static_cast<double>(classes))));
    console << end_of_line;
    console << "CHIQUADRAT-TEST DES ZZ-GENERATORS " << end_of_line;
    console << "Multiplikativer Kongruenzgenerator nach Reredorad" << end_of_line;
    console << "mit m= (2 hoch 31 -1) und a= 7 hoch 5" << end_of_line;
    console << "Klassen: " << classes << "  Anzahl ZZ: " << test.count << end_of_line;

    // K -/+ 2 s is exact in extended precision and rounded once.
    const float lower = to_single(widen(classes) - widen(2.0) * widen(root));
    const float upper = to_single(widen(classes) + widen(2.0) * widen(root));
    console << "Irrtumswkt: 10%" << end_of_line;
    console << "Intervall:[" << lower << "," << upper << "]." << end_of_line;
}

// The draws counted into their classes. The classes of a block of draws are
// found first, so that their searches, which wait on the memory of the class
// bounds for many classes, overlap one another.
void count_draws(std::int32_t count, const ClassBounds& classes, RandomGenerator& source,
                 std::uint16_t* counts) {
    constexpr std::int32_t block = 256;
    std::uint16_t found[block];
    const extended unit_scale = widen(source.scale);
    for (std::int32_t at = 0; at < count; at += block) {
        const std::int32_t run = count - at < block ? count - at : block;
        if (detail::is_standard_source(source)) {
            // The states unit_draw would reach, and its product with them.
            std::uint32_t states[block];
            const std::span<std::uint32_t> drawn(states, static_cast<std::size_t>(run));
            detail::lehmer_states(RandomGenerator::shared_seed, drawn);
            RandomGenerator::shared_seed = drawn.back();
            for (std::int32_t k = 0; k < run; ++k) {
                const float u = to_single(widen(states[k]) * unit_scale);
                found[k] = static_cast<std::uint16_t>(classes.class_of(u));
            }
        } else {
            for (std::int32_t k = 0; k < run; ++k) {
                found[k] = static_cast<std::uint16_t>(classes.class_of(to_single(source.unit_draw())));
            }
        }
        for (std::int32_t k = 0; k < run; ++k) ++counts[found[k]];
    }
}

// The progress percentage after each draw.
void write_progress_texts(std::int32_t count) {
    for (std::int32_t drawn = 1; drawn <= count; ++drawn) {
        const std::int32_t percent = (100 * drawn) / count;
        console << "     \r" << percent << "%";
    }
}

// From this many draws on, the classes are counted in a thread of their own:
// below it, starting one would cost more than it saves.
constexpr std::int32_t count_beside_from = 4096;

}  // namespace

PreparedTest prepare_test(int argc, char** argv) {
    if (argc <= 1) write_usage();  // the run goes on, and stops at the count

    const std::int32_t count = argument_number(argument_at(argc, argv, 1));
    if (count < 100 || count > 35000) {
        console << "Anzahl ZZ in [100,35000]";
        return {false, fitklass_refused, {}};
    }

    std::int16_t classes = 100;
    if (argc > 2) {
        const std::int16_t requested = low_16_bits(argument_number(argument_at(argc, argv, 2)));
        if (requested > 10) classes = requested;
    }

    if (count / classes == 0) {  // more classes than draws: the statistic would divide by 0
        console << "Klassenanzahl in [11," << count << "]";
        return {false, fitklass_refused, {}};
    }

    return {true, fitklass_done, {count, classes}};
}

int run_test(const ChiSquareTest& test) {
    const auto classes = static_cast<std::uint16_t>(test.classes);
    const std::int32_t expected = test.count / test.classes;

    // Everything the test needs is allocated before the header, so that a
    // failure shows only its report; the counts are zeroed and the bounds
    // accumulated where the draws are counted. Released on every way out.
    const std::unique_ptr<std::uint16_t[]> counts(new (std::nothrow) std::uint16_t[classes]);
    if (counts == nullptr) return out_of_memory();
    ClassBounds class_bounds(test.classes);
    if (!class_bounds.ready()) return out_of_memory();
    // Its bounds are never read: only unit_draw is used. Released with the
    // test, so that the test can also run inside another program.
    const std::unique_ptr<UniformGenerator> generator(new (std::nothrow) UniformGenerator(1.0f, 100.0f));
    if (generator == nullptr) return out_of_memory();

    // The progress text is the draw count alone, so a long test counts its
    // classes in a second thread while this one writes the header and the
    // text; the stream is used by this thread only, and the shared seed by
    // the other until it ends.
    float statistic = 0.0f;
    const auto count_classes = [&] {
        std::fill_n(counts.get(), classes, std::uint16_t{0});
        class_bounds.accumulate(class_width(test.classes));
        count_draws(test.count, class_bounds, *generator, counts.get());
        statistic = chi_square_statistic(std::span<const std::uint16_t>(counts.get(), classes), expected);
    };
    std::thread counting;
    const bool beside = test.count >= count_beside_from && detail::start_beside(counting, count_classes);
    if (!beside) count_classes();  // at most 35000 draws: a millisecond before the texts
    write_header(test);
    write_progress_texts(test.count);
    if (beside) counting.join();

    console << end_of_line;
    console << "Resultat: " << statistic << end_of_line;

    return fitklass_done;
}

float chi_square_statistic(std::span<const std::uint16_t> counts, std::int32_t expected) {
    // Each term (c - e)^2 is an integer, so every partial sum, rounded to
    // single precision, is an integer too. While the partial sums stay below
    // 2^24 each is exact in single precision and its rounding changes
    // nothing: the integer sum is the single-precision chain. From the first
    // partial sum that reaches 2^24 on, the chain continues with its roundings,
    // from that exact value.
    constexpr std::int64_t exact_below = std::int64_t{1} << 24;
    std::size_t j = 0;
    std::int64_t exact = 0;
    for (; j < counts.size(); ++j) {
        const std::int64_t d = std::int64_t{counts[j]} - expected;
        if (exact + d * d >= exact_below) break;
        exact += d * d;
    }
    float sum = to_single(widen(exact));
    for (; j < counts.size(); ++j) {
        const std::int64_t d = std::int64_t{counts[j]} - expected;
        sum = add_to_single(sum, widen(d * d));
    }
    return to_single(widen(sum) / widen(expected));
}

}  // namespace kalmir::fitklass

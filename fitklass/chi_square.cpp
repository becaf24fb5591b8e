#include "kalmir/fitklass/chi_square.h"

#include <unistd.h>
#include <cmath>
#include <memory>
#include <new>

#include "kalmir/console/arguments.h"
#include "kalmir/console/console_stream.h"
#include "kalmir/fitklass/class_search.h"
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

int out_of_memory() {
    constexpr char message[] = "FITKLASS: out of memory\n";
    if (::write(STDERR_FILENO, message, sizeof message - 1) < 0) {
        // Nothing more can be reported.
    }
    return fitklass_refused;
}

}  // namespace

PreparedTest prepare_test(int argc, char** argv) {
    if (argc <= 1) write_usage();  // the run goes on, and stops at the count

    const std::int32_t count = argument_number(argument_at(argc, argv, 1));
    if (count < 100 || count > 35000) {
        console << "Anzahl ZZ in [100,35000]";
        return {};
    }

    std::int16_t classes = 100;
    if (argc > 2) {
        const std::int16_t requested = low_16_bits(argument_number(argument_at(argc, argv, 2)));
        if (requested > 10) classes = requested;
    }

    if (count / classes == 0) {  // more classes than draws: the statistic would divide by 0
        console << "Klassenanzahl in [11," << count << "]";
        return {};
    }

    return {true, {count, classes}};
}

int run_test(const ChiSquareTest& test) {
    const std::int32_t count = test.count;
    const std::int16_t classes = test.classes;
    const std::int32_t expected = count / classes;

    // The class table, released on every way out.
    const std::unique_ptr<std::int32_t[]> table(new (std::nothrow)
                                                    std::int32_t[static_cast<std::uint16_t>(classes)]);
    if (table == nullptr) return out_of_memory();
    std::int32_t* const counters = table.get();

    const float width = class_width(classes);
    const ClassBounds class_bounds(width, classes);
    if (!class_bounds.ready()) return out_of_memory();
    const float root = to_single(widen(std::sqrt(static_cast<double>(classes))));

    // Its bounds are never read: only unit_draw is used. Released with the
    // test, so that the test can also run inside another program.
    const std::unique_ptr<UniformGenerator> generator(new (std::nothrow) UniformGenerator(1.0f, 100.0f));
    if (generator == nullptr) return out_of_memory();

    console << end_of_line;
    console << "CHIQUADRAT-TEST DES ZZ-GENERATORS " << end_of_line;
    console << "Multiplikativer Kongruenzgenerator nach Reredorad" << end_of_line;
    console << "mit m= (2 hoch 31 -1) und a= 7 hoch 5" << end_of_line;
    console << "Klassen: " << classes << "  Anzahl ZZ: " << count << end_of_line;

    // K -/+ 2 s is exact in extended precision and rounded once.
    const float lower = to_single(widen(classes) - widen(2.0) * widen(root));
    const float upper = to_single(widen(classes) + widen(2.0) * widen(root));
    console << "Irrtumswkt: 10%" << end_of_line;
    console << "Intervall:[" << lower << "," << upper << "]." << end_of_line;

    for (std::int16_t j = 0; j < classes; ++j) counters[j] = 0;

    for (std::int32_t i = 0; i < count; ++i) {
        const float u = to_single(generator->unit_draw());
        ++counters[class_bounds.class_of(u)];
        const std::int32_t percent = (100 * (i + 1)) / count;
        console << "     \r" << percent << "%";
    }

    // The chi-square statistic: the sum of (counter - e)^2, divided by e.
    float sum = 0.0f;
    for (std::int16_t j = 0; j < classes; ++j) {
        const std::int32_t d = counters[j] - expected;
        sum = add_to_single(sum, widen(d * d));
    }
    const float statistic = to_single(widen(sum) / widen(expected));

    console << end_of_line;
    console << "Resultat: " << statistic << end_of_line;

    return fitklass_done;
}

}  // namespace kalmir::fitklass

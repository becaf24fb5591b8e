// SPDX-License-Identifier: MIT
#include "fitklass/run.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>

#include "console/console_stream.h"
#include "fitklass/chi_square.h"
#include "fitklass/class_search.h"
#include "fitklass/texts.h"
#include "random/precision.h"
#include "random/random_generator.h"

namespace kalmir::fitklass {

namespace {

// A failed allocation: the stream's report, by the program's name, and its
// status.
int out_of_memory() {
    report_out_of_memory();
    return out_of_memory_status;
}

// The draws counted into their classes. (Finding a block's classes first, so
// that the searches overlap, bought nothing measurable in one thread.)
void count_draws(std::int32_t count, const ClassBounds& classes, RandomGenerator& source,
                 std::span<std::uint16_t> counts) {
    for (std::int32_t k = 0; k < count; ++k) {
        ++counts[static_cast<std::uint16_t>(classes.class_of(to_single(source.unit_draw())))];
    }
}

// What the run allocates, released on every way out. With malloc, not new: a
// failed new reports through an exception, which itself needs memory, and
// libstdc++'s nothrow new is the throwing one caught.
struct Allocations {
    std::uint16_t* counts = nullptr;
    void* generator_storage = nullptr;
    RandomGenerator* generator = nullptr;

    ~Allocations() {
        if (generator != nullptr) generator->~RandomGenerator();
        std::free(generator_storage);
        std::free(counts);
    }
};

}  // namespace

int write_run(const Request& request) {
    const auto classes = static_cast<std::uint16_t>(request.classes);
    const std::int32_t expected = request.count / request.classes;

    // Everything the test needs is allocated before the header, so that a
    // failure shows only its report.
    Allocations allocated;
    allocated.counts = static_cast<std::uint16_t*>(std::calloc(classes, sizeof(std::uint16_t)));
    if (allocated.counts == nullptr) return out_of_memory();
    // The one generator, uniform over [1, 100], held as the family's base: the
    // classes take its unit draws, which its bounds do not shape (they shape
    // next(), which FITKLASS does not call).
    allocated.generator_storage = std::malloc(sizeof(UniformGenerator));
    if (allocated.generator_storage == nullptr) return out_of_memory();
    allocated.generator = new (allocated.generator_storage) UniformGenerator(1.0f, 100.0f);

    // At most 35000 draws: a fraction of a millisecond before the texts.
    const std::span<std::uint16_t> counts(allocated.counts, classes);
    const ClassBounds class_bounds(class_width(request.classes), request.classes);
    count_draws(request.count, class_bounds, *allocated.generator, counts);
    const float statistic = chi_square_statistic(counts, expected);

    write_header(request);
    write_progress_texts(request.count);
    write_result(statistic);
    return done_status;
}

}  // namespace kalmir::fitklass

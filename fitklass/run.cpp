// SPDX-License-Identifier: MIT
#include "fitklass/run.h"

#include <cstddef>
#include <cstdint>
#include <span>

#include "console/console_stream.h"
#include "fitklass/chi_square.h"
#include "fitklass/class_search.h"
#include "fitklass/texts.h"
#include "program_support/malloc_owned.h"
#include "program_support/program_status.h"
#include "random/precision.h"
#include "random/random_generator.h"

namespace kalmir::fitklass {

namespace {

// A failed allocation: the report, by the program's name, and its status.
int out_of_memory() {
    program_support::report_out_of_memory();
    return out_of_memory_status;
}

// The draws counted into their classes, one at a time in draw order, each
// class found as its draw is made.
void count_draws(std::int32_t count, const ClassBounds& classes, RandomGenerator& source,
                 std::span<std::uint16_t> counts) {
    for (std::int32_t k = 0; k < count; ++k) {
        ++counts[static_cast<std::uint16_t>(classes.class_of(to_single(source.unit_draw())))];
    }
}

}  // namespace

int write_run(const Request& request) {
    const auto classes = static_cast<std::uint16_t>(request.classes);
    const std::int32_t expected = request.count / request.classes;

    // Everything the test needs is allocated before the header, so that a
    // failure shows only its report; each owner releases its memory on every
    // way out.
    program_support::MallocOwned<std::uint16_t> counted;
    if (!counted.make_zeroed(classes)) return out_of_memory();
    // The one generator, uniform over [1, 100], held as the family's base: the
    // classes take its unit draws, which its bounds do not shape (they shape
    // next(), which FITKLASS does not call).
    program_support::MallocOwned<UniformGenerator> uniform;
    if (!uniform.make(1.0f, 100.0f)) return out_of_memory();
    RandomGenerator& generator = *uniform;

    // At most 35000 draws: a fraction of a millisecond before the texts.
    const std::span<std::uint16_t> counts(counted.get(), classes);
    const ClassBounds class_bounds(class_width(request.classes), request.classes);
    count_draws(request.count, class_bounds, generator, counts);
    const float statistic = chi_square_statistic(counts, expected);

    write_header(request);
    write_progress_texts(request.count);
    write_result(statistic);
    return done_status;
}

}  // namespace kalmir::fitklass

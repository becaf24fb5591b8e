// SPDX-License-Identifier: MIT
#include "vertprob/run.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "console/decimal_counter.h"
#include "program_support/malloc_owned.h"
#include "program_support/program_status.h"
#include "program_support/stream_access.h"
#include "random/fills/fills.h"
#include "random/precision.h"
#include "vertprob/chunked_sample.h"
#include "vertprob/sample_sums.h"
#include "vertprob/texts.h"
#include "vertprob/theoretical_moments.h"
#include "vertprob/work_thread.h"

namespace kalmir::vertprob {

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

// A progress text as the 16 bytes stored for it, the prefix and then the
// count's text (DecimalCounter::text_words) moved past it, and the addition
// to them that raises its units digit, the byte at `units`, by one.
struct TextWords {
    static_assert(sizeof progress_text - 1 == 4, "the prefix fills the first half of a word");
    static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
                  "the place of a byte in a word is known only for little- and big-endian words");
    static constexpr bool little = std::endian::native == std::endian::little;

    TextWords(const DecimalCounter& count, std::size_t units) {
        std::uint64_t digits = 0;
        std::uint64_t spilled = 0;
        count.text_words(digits, spilled);
        std::uint64_t lead = 0;
        std::memcpy(&lead, progress_text, progress_size);
        first = lead | later(digits, progress_size);
        second = spill(digits, progress_size) | later(spilled, progress_size);
        const std::size_t in_word = units % 8;
        const std::uint64_t one = std::uint64_t{1} << (8 * (little ? in_word : 7 - in_word));
        first_step = units < 8 ? one : 0;
        second_step = units < 8 ? 0 : one;
    }
    // The bytes of a word held in memory order moved `bytes` places later in
    // memory (1 to 7), and those that this moves past its end, as the start
    // of the next word.
    static std::uint64_t later(std::uint64_t word, std::size_t bytes) {
        return little ? word << (8 * bytes) : word >> (8 * bytes);
    }
    static std::uint64_t spill(std::uint64_t word, std::size_t bytes) {
        return little ? word >> (64 - 8 * bytes) : word << (64 - 8 * bytes);
    }
    void store(char* out) const {
        std::memcpy(out, &first, sizeof first);
        std::memcpy(out + sizeof first, &second, sizeof second);
    }
    void next_count() {
        first += first_step;
        second += second_step;
    }

    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::uint64_t first_step;
    std::uint64_t second_step;
};
static_assert(progress_room >= 2 * sizeof(std::uint64_t), "a text's 16-byte store stays in its room");

// The texts of count draws after the ones counted so far; returns the count.
// The count is kept in locals and the texts are stored straight into the
// stream's buffer while it has room for a whole one; at its end a text goes
// through the stream's items, which write the same blocks. The texts of the
// counts up to the next carry differ only in their units digit, so each run
// of them is built once and then stored whole, its units digit raised
// between the stores.
DecimalCounter write_texts(ConsoleStream& stream, DecimalCounter drawn, std::int32_t count) {
    std::span<char> room = detail::free_space(stream);
    char* out = room.data();
    std::size_t left = room.size();
    for (std::int32_t k = 0; k < count;) {
        drawn.increment();
        if (left < progress_room) {
            detail::commit(stream, room.size() - left);
            write_progress(stream, drawn);
            room = detail::free_space(stream);
            out = room.data();
            left = room.size();
            ++k;
            continue;
        }
        const std::size_t size = progress_size + drawn.size();
        // This count's text and the following ones' up to a units digit of 9,
        // as many as are drawn and as have room (each needs progress_room).
        std::size_t texts = 10 - drawn.units_digit();
        const auto still_drawn = static_cast<std::size_t>(count - k);
        if (still_drawn < texts) texts = still_drawn;
        TextWords words(drawn, size - 1);
        std::size_t stored = 0;
        do {
            words.store(out);
            out += size;
            left -= size;
            words.next_count();
            ++stored;
        } while (stored < texts && left >= progress_room);
        drawn.add_to_units(static_cast<unsigned>(stored - 1));
        k += static_cast<std::int32_t>(stored);
    }
    detail::commit(stream, room.size() - left);
    return drawn;
}

// From this many draws on, the sample is drawn in a thread of its own: below
// it, starting one would cost more than it saves.
constexpr std::int32_t draw_beside_from = 4096;

// From this many draws on, the drawing thread has helpers, where there are
// processors for them (chunked_sample.h): a sample of eight chunks or more.
constexpr std::int32_t chunked_from = 32768;

// The sums of the sample with its progress text written. A long sample is
// drawn in a second thread while this one writes, so that a run takes about
// as long as the longer of the two; the stream is used by this thread only,
// and the shared seed by the other until it ends.
template <class Generator>
SampleSums draw_with_progress(Generator& generator, std::int32_t count, float centre) {
    SampleSums sums;
    // With processors to spare, the drawing thread sums the fills of helpers;
    // not the uniform's, whose chunk costs less than handing it over, while
    // the drawing thread alone is far shorter than the writing one
    // (docs/performance.md).
    const int helpers =
        count >= chunked_from && !std::is_same_v<Generator, UniformGenerator> ? chunk_helpers() : 0;
    auto draw = [&] {
        if constexpr (!std::is_same_v<Generator, UniformGenerator>) {
            if (helpers > 0 && detail::is_standard_source(generator) &&
                sum_sample_in_chunks(generator, count, widen(centre), sums, helpers)) {
                return;
            }
        }
        sums = sum_sample(generator, count, centre);
    };
    WorkThread drawing;
    if (count >= draw_beside_from && drawing.start(draw)) {
        write_texts(console, DecimalCounter{0}, count);
        drawing.join();
        return sums;
    }
    // In this thread, a block of draws and then its texts, so that the texts
    // keep pace with the draws, as a reader watching them expects.
    const extended wide_centre = widen(centre);
    DecimalCounter drawn{0};
    for (std::int32_t left = count; left > 0; left -= sample_block) {
        const std::int32_t run = left < sample_block ? left : sample_block;
        add_sample(generator, run, wide_centre, sums);
        drawn = write_texts(console, drawn, run);
    }
    return sums;
}

// The mean and the empirical variance of the sums.
void write_results_of(const SampleSums& sums, std::int32_t count) {
    const float mean = to_single(widen(sums.sum) / widen(count));
    // count - 1 wraps as a 32-bit integer, so the most negative count divides
    // by 2^31 - 1 rather than overflowing.
    const auto divisor = static_cast<std::int32_t>(static_cast<std::uint32_t>(count) - 1u);
    const float variance = to_single(widen(sums.square_sum) / widen(divisor));
    write_results(mean, variance);
}

// The run with a generator of the chosen type, made from parameters, in
// memory from malloc (program_support/malloc_owned.h says why).
template <class Generator, class... Parameters>
int write_run_with(const Request& request, float centre, Parameters... parameters) {
    program_support::MallocOwned<Generator> generator;
    if (!generator.make(parameters...)) {
        program_support::report_out_of_memory();
        return out_of_memory_status;
    }
    write_header(request);
    const SampleSums sums = draw_with_progress(*generator, request.count, centre);
    write_results_of(sums, request.count);
    return done_status;
}

}  // namespace

int write_run(const Request& request) {
    const std::int16_t p1 = request.parameter1;
    const std::int16_t p2 = request.parameter2;
    const auto mean = static_cast<float>(p1);
    switch (request.distribution) {
    case Distribution::exponential: return write_run_with<ExponentialGenerator>(request, mean, mean);
    case Distribution::normal:
        return write_run_with<NormalGenerator>(request, mean, mean, static_cast<float>(p2));
    case Distribution::erlang: return write_run_with<ErlangGenerator>(request, mean, mean, p2);
    case Distribution::uniform:
        return write_run_with<UniformGenerator>(request, uniform_centre(p1, p2), mean,
                                                static_cast<float>(p2));
    }
    // The command line gives only the four letters above: a value past them
    // is a fault of this program, which must not pass for a finished run.
    program_support::report_internal_error("no distribution for the letter read");
    return program_support::internal_error_status;
}

void write_progress_texts(ConsoleStream& stream, std::int32_t count) {
    write_texts(stream, DecimalCounter{0}, count);
}

}  // namespace kalmir::vertprob

// SPDX-License-Identifier: MIT
#include "vertprob/chunked_sample.h"

#include <sched.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "program_support/malloc_owned.h"
#include "random/fills/fills.h"
#include "random/lehmer_engine.h"
#include "random/random_generator.h"
#include "vertprob/work_thread.h"

namespace kalmir::vertprob {

namespace {

constexpr int max_helpers = 3;

// A chunk's attempts: long enough that a chunk's fill outweighs passing it
// on, short enough that the slots stay small (16 KiB each).
constexpr std::size_t chunk_attempts = 4096;
constexpr std::uint32_t max_slots = max_helpers + 2;

struct Slot {
    std::atomic<std::uint32_t> filled{0};  // the number of the chunk in it, plus one
    std::size_t count = 0;                 // its values
    float values[chunk_attempts];
};

template <class Generator>
class Chunks {
public:
    // The slots' values are written by their fills before they are read;
    // left unwritten here, so that only the slots a run uses are touched.
    // cppcheck-suppress uninitMemberVar
    Chunks(const Generator& generator, std::int32_t count)
        : generator_(generator),
          start_(RandomGenerator::shared_seed % lehmer_modulus),
          count_(static_cast<std::uint64_t>(count)) {}

    bool sum(extended centre, SampleSums& sums, int helpers) {
        auto help = [this] { fill_chunks(); };
        WorkThread threads[max_helpers];
        int started = 0;
        // A slot for each helper's chunk, one for this thread's and one being
        // summed.
        if (helpers > max_helpers) helpers = max_helpers;
        slots_ = static_cast<std::uint32_t>(helpers) + 2;
        while (started < helpers && threads[started].start(help)) ++started;
        if (started == 0) return false;

        std::uint64_t left = count_;
        for (std::uint32_t chunk = 0; left > 0; ++chunk) {
            Slot& slot = slot_[chunk % slots_];
            // Waiting for the chunk, this thread fills a later one whose slot
            // is free, if any is left.
            for (std::uint32_t in = slot.filled.load(std::memory_order_acquire); in != chunk + 1;
                 in = slot.filled.load(std::memory_order_acquire)) {
                if (!fill_free_chunk(chunk)) slot.filled.wait(in, std::memory_order_acquire);
            }
            const std::size_t taken = left < slot.count ? static_cast<std::size_t>(left) : slot.count;
            add_values(std::span<const float>(slot.values, taken), centre, sums);
            left -= taken;
            summed_.store(chunk + 1, std::memory_order_release);
            summed_.notify_all();
        }
        summed_.store(stopped, std::memory_order_release);
        summed_.notify_all();
        for (int t = 0; t < started; ++t) threads[t].join();
        return true;
    }

private:
    static constexpr std::uint32_t stopped = std::numeric_limits<std::uint32_t>::max();

    // The chunks a sample of count values needs, where each attempt gives a
    // value; the normal's are known only as they are summed (0).
    std::uint64_t chunks_wanted() const {
        if constexpr (std::is_same_v<Generator, NormalGenerator>) {
            return 0;
        } else {
            return (count_ + chunk_attempts - 1) / chunk_attempts;
        }
    }

    // A helper: takes the next chunk not yet taken and fills it into its slot
    // once the slot's previous chunk is summed, until the sample has enough.
    void fill_chunks() {
        for (;;) {
            const std::uint32_t chunk = next_.fetch_add(1, std::memory_order_relaxed);
            if (wanted_ != 0 && chunk >= wanted_) return;
            if (!wait_for_slot(chunk)) return;
            fill(chunk);
        }
    }

    // Takes and fills the next chunk if its slot is free now, while `summed`
    // chunks are summed; false if there is none such.
    bool fill_free_chunk(std::uint32_t summed) {
        std::uint32_t chunk = next_.load(std::memory_order_relaxed);
        do {
            if ((wanted_ != 0 && chunk >= wanted_) || chunk - summed >= slots_) return false;
        } while (!next_.compare_exchange_weak(chunk, chunk + 1, std::memory_order_relaxed));
        fill(chunk);
        return true;
    }

    void fill(std::uint32_t chunk) {
        std::size_t attempts = chunk_attempts;
        if (wanted_ != 0 && chunk + 1 == wanted_)
            attempts = static_cast<std::size_t>(count_ - std::uint64_t{chunk} * chunk_attempts);
        LehmerEngine first(start_);
        first.discard(std::uint64_t{chunk} * chunk_attempts * detail::draws_per_attempt(generator_));
        Slot& slot = slot_[chunk % slots_];
        slot.count =
            detail::fill_attempts_from(generator_, first.state(), std::span<float>(slot.values, attempts));
        slot.filled.store(chunk + 1, std::memory_order_release);
        slot.filled.notify_one();
    }

    // Whether the chunk's slot is free (its previous chunk summed); false once
    // the sample has all its values.
    bool wait_for_slot(std::uint32_t chunk) {
        for (;;) {
            const std::uint32_t summed = summed_.load(std::memory_order_acquire);
            if (summed == stopped) return false;
            if (chunk < slots_ || summed > chunk - slots_) return true;
            summed_.wait(summed, std::memory_order_acquire);
        }
    }

    const Generator& generator_;
    const std::uint32_t start_;  // the state before the sample's first
    const std::uint64_t count_;
    const std::uint64_t wanted_ = chunks_wanted();
    std::uint32_t slots_ = 0;
    std::atomic<std::uint32_t> next_{0};    // the next chunk a helper takes
    std::atomic<std::uint32_t> summed_{0};  // the chunks summed, or stopped
    Slot slot_[max_slots];
};

}  // namespace

int chunk_helpers() {
    cpu_set_t processors;
    if (sched_getaffinity(0, sizeof processors, &processors) != 0) return 0;
    const int spare = CPU_COUNT(&processors) - 2;
    if (spare <= 0) return 0;
    return spare < max_helpers ? spare : max_helpers;
}

template <class Generator>
bool sum_sample_in_chunks(const Generator& generator, std::int32_t count, extended centre, SampleSums& sums,
                          int helpers) {
    if (count <= 0 || helpers <= 0) return false;
    // The slots take 80 KiB: from the heap, not the drawing thread's stack,
    // which a small stack limit (ulimit -s) makes small too; without the
    // memory the sample is drawn as without helpers.
    program_support::MallocOwned<Chunks<Generator>> chunks;
    if (!chunks.make(generator, count)) return false;
    return chunks->sum(centre, sums, helpers);
}

template bool sum_sample_in_chunks(const ExponentialGenerator&, std::int32_t, extended, SampleSums&, int);
template bool sum_sample_in_chunks(const NormalGenerator&, std::int32_t, extended, SampleSums&, int);
template bool sum_sample_in_chunks(const ErlangGenerator&, std::int32_t, extended, SampleSums&, int);

}  // namespace kalmir::vertprob

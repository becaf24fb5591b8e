// Two independent parts of a run at once: the programs draw in a second
// thread while the first writes the progress text, which is the draw count
// alone.
#pragma once

#include <cstddef>
#include <system_error>
#include <thread>
#include <utility>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace kalmir::detail {

// A new thread waits on the processor of the thread that started it until
// that one blocks or its time slice ends, a millisecond or more, so where the
// system lets it the new thread is kept off this thread's processor and
// starts at once on another. Best effort: where that fails it runs as started.
inline void keep_off_this_processor(std::thread& thread) {
#if defined(__linux__)
    const int cpu = sched_getcpu();
    cpu_set_t others;
    if (cpu < 0 || sched_getaffinity(0, sizeof others, &others) != 0) return;
    const auto here = static_cast<std::size_t>(cpu);
    if (!CPU_ISSET(here, &others)) return;
    CPU_CLR(here, &others);
    if (CPU_COUNT(&others) > 0) pthread_setaffinity_np(thread.native_handle(), sizeof others, &others);
#else
    (void)thread;
#endif
}

// Runs beside() in a second thread while here() runs in this one, and
// returns when both are done. With split false, or when no thread can be
// started, beside() runs first, then here(), in this thread.
template <class Beside, class Here>
void run_beside(bool split, Beside&& beside, Here&& here) {
    std::thread second;
    if (split) {
        try {
            second = std::thread(beside);
        } catch (const std::system_error&) {
            // No thread to be had.
        }
    }
    if (second.joinable()) {
        keep_off_this_processor(second);
    } else {
        std::forward<Beside>(beside)();
    }
    std::forward<Here>(here)();
    if (second.joinable()) second.join();
}

}  // namespace kalmir::detail

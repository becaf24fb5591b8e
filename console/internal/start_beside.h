// A second thread for the draws, started where it runs at once: the programs
// draw in it while the first writes the progress text, which is the draw
// count alone.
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

// Starts work() in thread, kept off this thread's processor; false, with
// nothing started, when no thread can be had.
template <class Work>
bool start_beside(std::thread& thread, Work&& work) {
    try {
        thread = std::thread(std::forward<Work>(work));
    } catch (const std::system_error&) {
        return false;
    }
    keep_off_this_processor(thread);
    return true;
}

}  // namespace kalmir::detail

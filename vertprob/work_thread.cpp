// SPDX-License-Identifier: MIT
#include "vertprob/work_thread.h"

#include <sched.h>
#include <cstddef>

namespace kalmir::vertprob {

namespace {

// A new thread waits on the processor of the thread that starts it until
// that one blocks or its time slice ends, and the writing thread seldom
// blocks; so the new thread is started, where the system lets it, on the
// processors this one may run on except its own. The affinity is part of the
// start (the thread's attributes), so it is the new thread's from its first
// instruction, whenever that runs, and never this thread's.
bool set_other_processors(pthread_attr_t& attributes) {
    const int here = sched_getcpu();
    cpu_set_t others;
    if (here < 0 || sched_getaffinity(0, sizeof others, &others) != 0) return false;
    const auto processor = static_cast<std::size_t>(here);
    if (!CPU_ISSET(processor, &others)) return false;
    CPU_CLR(processor, &others);
    return CPU_COUNT(&others) > 0 && pthread_attr_setaffinity_np(&attributes, sizeof others, &others) == 0;
}

}  // namespace

bool WorkThread::start(void* (*entry)(void*), void* argument) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) == 0) {
        const bool elsewhere = set_other_processors(attributes);
        const int started = elsewhere ? pthread_create(&thread_, &attributes, entry, argument) : -1;
        (void)pthread_attr_destroy(&attributes);
        if (started == 0) return true;
    }
    return pthread_create(&thread_, nullptr, entry, argument) == 0;
}

void WorkThread::join() {
    (void)pthread_join(thread_, nullptr);
}

}  // namespace kalmir::vertprob

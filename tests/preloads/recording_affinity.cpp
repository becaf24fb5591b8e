// SPDX-License-Identifier: MIT
// Preloaded into a program under test: every call that changes a thread's
// processors after it runs (sched_setaffinity, pthread_setaffinity_np) is
// written to standard error and then made. A thread's processors set in its
// start attributes are not seen: they are the new thread's before it runs.
#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>
#include <cstddef>

namespace {

void record(const char* text, std::size_t size) {
    (void)!write(STDERR_FILENO, text, size);
}

}  // namespace

extern "C" int sched_setaffinity(pid_t process, std::size_t size, const cpu_set_t* processors) noexcept {
    record("sched_setaffinity\n", 18);
    using Set = int (*)(pid_t, std::size_t, const cpu_set_t*);
    static const auto next = reinterpret_cast<Set>(dlsym(RTLD_NEXT, "sched_setaffinity"));
    return next(process, size, processors);
}

extern "C" int pthread_setaffinity_np(pthread_t thread, std::size_t size,
                                      const cpu_set_t* processors) noexcept {
    record("pthread_setaffinity_np\n", 23);
    using Set = int (*)(pthread_t, std::size_t, const cpu_set_t*);
    static const auto next = reinterpret_cast<Set>(dlsym(RTLD_NEXT, "pthread_setaffinity_np"));
    return next(thread, size, processors);
}

// SPDX-License-Identifier: MIT
// Preloaded into a program under test: when FAILING_MALLOC is a number N, the
// N-th allocation the C library's allocator is asked for from main on (by
// malloc, calloc, realloc, aligned_alloc, posix_memalign or memalign), and
// every later one, fails as when memory runs out. Counting from main leaves
// the start-up of the libraries alone, which the program does not control.
// Allocations before main, and all of them without FAILING_MALLOC, go on to
// the next allocator in the lookup order (the C library's, or a sanitizer's).
#include <dlfcn.h>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the C library's names
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

namespace {

long failing_from = 0;   // the first failing call from main on; 0: none
long calls_in_main = 0;  // the calls from main on so far
bool in_main = false;

// Whether this call fails; counts it.
bool fails() {
    if (!in_main || failing_from <= 0) return false;
    if (++calls_in_main < failing_from) return false;
    errno = ENOMEM;
    return true;
}

template <class Function>
Function next(const char* name, Function fallback) {
    // dlsym may allocate: while it resolves, the C library's own allocator
    // serves the calls.
    static thread_local bool resolving = false;
    if (resolving) return fallback;
    resolving = true;
    auto* found = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
    resolving = false;
    return found != nullptr ? found : fallback;
}

void start_counting() {
    if (const char* chosen = std::getenv("FAILING_MALLOC")) failing_from = std::strtol(chosen, nullptr, 10);
    in_main = true;
}

#if defined(__powerpc__)
// PowerPC's start of the program takes main, with a fourth argument, in a
// table of the program's start code.
struct StartupInfo {
    void* sda_base;
    int (*main)(int, char**, char**, void*);
    int (*init)(int, char**, char**, void*);
    void (*fini)();
};

int (*program_main)(int, char**, char**, void*) = nullptr;

int counting_main(int argc, char** argv, char** environment, void* auxiliary) {
    start_counting();
    return program_main(argc, argv, environment, auxiliary);
}
#else
using Main = int (*)(int, char**, char**);
Main program_main = nullptr;

int counting_main(int argc, char** argv, char** environment) {
    start_counting();
    return program_main(argc, argv, environment);
}
#endif

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
    if (fails()) return nullptr;
    static auto* const next_malloc = next("malloc", &__libc_malloc);
    return next_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    if (fails()) return nullptr;
    static auto* const next_calloc = next("calloc", &__libc_calloc);
    return next_calloc(count, size);
}

void* realloc(void* memory, std::size_t size) {
    if (fails()) return nullptr;
    static auto* const next_realloc = next("realloc", &__libc_realloc);
    return next_realloc(memory, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    if (fails()) return nullptr;
    using AlignedAlloc = void* (*)(std::size_t, std::size_t);
    static const AlignedAlloc next_aligned_alloc = next<AlignedAlloc>("aligned_alloc", &__libc_memalign);
    return next_aligned_alloc(alignment, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
    if (fails()) return nullptr;
    static auto* const next_memalign = next("memalign", &__libc_memalign);
    return next_memalign(alignment, size);
}

int posix_memalign(void** memory, std::size_t alignment, std::size_t size) {
    if (fails()) return ENOMEM;
    using PosixMemalign = int (*)(void**, std::size_t, std::size_t);
    static const PosixMemalign next_posix_memalign =
        reinterpret_cast<PosixMemalign>(dlsym(RTLD_NEXT, "posix_memalign"));
    return next_posix_memalign(memory, alignment, size);
}

// The C library's start of the program: main is wrapped, so that the counting
// starts there. On PowerPC main comes in a read-only table, so a copy of it
// with the wrapper goes on (the start never returns: the copy outlives its
// use).
#if defined(__powerpc__)
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the C library's name
int __libc_start_main(int argc, char** argv, char** environment, void* auxiliary, void (*rtld_fini)(),
                      StartupInfo* info, char** stack_on_entry) {
    using Start = int (*)(int, char**, char**, void*, void (*)(), StartupInfo*, char**);
    const auto start = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "__libc_start_main"));
    StartupInfo wrapped = *info;
    program_main = info->main;
    wrapped.main = &counting_main;
    return start(argc, argv, environment, auxiliary, rtld_fini, &wrapped, stack_on_entry);
}
#else
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the C library's name
int __libc_start_main(Main main, int argc, char** argv, void (*init)(), void (*fini)(), void (*rtld_fini)(),
                      void* stack_end) {
    using Start = int (*)(Main, int, char**, void (*)(), void (*)(), void (*)(), void*);
    const auto start = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "__libc_start_main"));
    program_main = main;
    return start(&counting_main, argc, argv, init, fini, rtld_fini, stack_end);
}
#endif

}  // extern "C"

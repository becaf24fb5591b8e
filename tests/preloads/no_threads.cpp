// SPDX-License-Identifier: MIT
// Preloaded into a program under test: no thread can be started, as when the
// process may have no more, so pthread_create fails with EAGAIN. Also loaded
// into every program run under an emulator that would hang in pthread_create
// (qemu-i386: tests/CMakeLists.txt).
#include <pthread.h>
#include <cerrno>

extern "C" int pthread_create(pthread_t* /*thread*/, const pthread_attr_t* /*attributes*/,
                              void* (* /*start*/)(void*), void* /*argument*/) noexcept {
    return EAGAIN;
}

// SPDX-License-Identifier: MIT
// Preloaded into a program under test where libfaketime cannot be (a cross
// build run under qemu-user): every clock of the C library reads the second
// that STOPPED_CLOCK_SECONDS gives, 0 without it. Built for each target, it
// defines both the plain entry points and the 64-bit-time ones that 32-bit
// targets call when built with _TIME_BITS=64.
//
// No <time.h>: its declarations are renamed to the 64-bit entry points there,
// so the structures are spelled out for the plain and the 64-bit layouts.
#include <cstdint>
#include <cstdlib>

namespace {

std::int64_t stopped_seconds() {
    const char* text = std::getenv("STOPPED_CLOCK_SECONDS");
    return text != nullptr ? std::strtoll(text, nullptr, 10) : 0;
}

// time_t and its structures as long, the target's own width.
struct native_timespec {
    long tv_sec;
    long tv_nsec;
};
struct native_timeval {
    long tv_sec;
    long tv_usec;
};
// glibc's __timespec64 and __timeval64 (little-endian targets).
struct timespec64 {
    std::int64_t tv_sec;
    std::int32_t tv_nsec;
    std::int32_t padding;
};
struct timeval64 {
    std::int64_t tv_sec;
    std::int64_t tv_usec;
};

}  // namespace

// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the C library's names
extern "C" {

long time(long* result) {
    const auto seconds = static_cast<long>(stopped_seconds());
    if (result != nullptr) *result = seconds;
    return seconds;
}

std::int64_t __time64(std::int64_t* result) {
    const std::int64_t seconds = stopped_seconds();
    if (result != nullptr) *result = seconds;
    return seconds;
}

int clock_gettime(int /*clock*/, native_timespec* ts) {
    *ts = {static_cast<long>(stopped_seconds()), 0};
    return 0;
}

int __clock_gettime64(int /*clock*/, timespec64* ts) {
    *ts = {stopped_seconds(), 0, 0};
    return 0;
}

int gettimeofday(native_timeval* tv, void* /*zone*/) {
    if (tv != nullptr) *tv = {static_cast<long>(stopped_seconds()), 0};
    return 0;
}

int __gettimeofday64(timeval64* tv, void* /*zone*/) {
    if (tv != nullptr) *tv = {stopped_seconds(), 0};
    return 0;
}
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

// SPDX-License-Identifier: MIT
// Preloaded into a program under test: operator new, nothrow and throwing,
// fails when FAILING_NEW names it ("object" or "array"), so that a test can
// show what a program does when new finds no memory. Otherwise it hands the
// request on to the next operator new in the lookup order (the standard
// library's, or a sanitizer's, which then sees the new and delete it expects).
#include <dlfcn.h>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace {

bool fails(const char* kind) {
    const char* chosen = std::getenv("FAILING_NEW");
    return chosen != nullptr && std::strcmp(chosen, kind) == 0;
}

using NothrowNew = void* (*)(std::size_t, const std::nothrow_t&) noexcept;
using ThrowingNew = void* (*)(std::size_t);

// The next definition of a mangled operator new after this library.
template <class New>
New next(const char* name) {
    return reinterpret_cast<New>(dlsym(RTLD_NEXT, name));
}

// The mangled names spell std::size_t as unsigned long (m) on 64-bit targets,
// unsigned int (j) on 32-bit ones.
constexpr bool size_is_long = std::is_same_v<std::size_t, unsigned long>;
constexpr const char* object_new = size_is_long ? "_ZnwmRKSt9nothrow_t" : "_ZnwjRKSt9nothrow_t";
constexpr const char* array_new = size_is_long ? "_ZnamRKSt9nothrow_t" : "_ZnajRKSt9nothrow_t";
constexpr const char* throwing_object_new = size_is_long ? "_Znwm" : "_Znwj";
constexpr const char* throwing_array_new = size_is_long ? "_Znam" : "_Znaj";

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept {
    if (fails("object")) return nullptr;
    static const NothrowNew next_new = next<NothrowNew>(object_new);
    return next_new(size, tag);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    if (fails("array")) return nullptr;
    static const NothrowNew next_new = next<NothrowNew>(array_new);
    return next_new(size, tag);
}

// The next library's delete frees what its new allocated.
// NOLINTNEXTLINE(cert-dcl54-cpp)
void* operator new(std::size_t size) {
    if (fails("object")) throw std::bad_alloc();
    static const ThrowingNew next_new = next<ThrowingNew>(throwing_object_new);
    return next_new(size);
}

// NOLINTNEXTLINE(cert-dcl54-cpp)
void* operator new[](std::size_t size) {
    if (fails("array")) throw std::bad_alloc();
    static const ThrowingNew next_new = next<ThrowingNew>(throwing_array_new);
    return next_new(size);
}

// Preloaded into a program under test: its nothrow operator new fails when
// FAILING_NEW names it ("object" or "array"), so the program runs out of memory
// exactly where the test wants.
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

bool fails(const char* kind) {
    const char* chosen = std::getenv("FAILING_NEW");
    return chosen != nullptr && std::strcmp(chosen, kind) == 0;
}

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return fails("object") ? nullptr : std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return fails("array") ? nullptr : std::malloc(size == 0 ? 1 : size);
}

// SPDX-License-Identifier: MIT
// The one owner of what the programs take with malloc. They take their
// memory with malloc, not new: a failed new reports through an exception,
// which itself needs memory, and libstdc++'s nothrow new is the throwing one
// caught, so with memory short a run could end in std::terminate instead of
// its out-of-memory report. The owner destroys the object and frees the
// memory on every way out, an exception included.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace kalmir::program_support {

template <class T>
class MallocOwned {
public:
    MallocOwned() = default;
    ~MallocOwned() { release(); }
    MallocOwned(const MallocOwned&) = delete;
    MallocOwned& operator=(const MallocOwned&) = delete;

    // Makes a T from the arguments in memory of its own; false, with nothing
    // made, where malloc gives none. A constructor that throws leaves nothing
    // made and the memory freed.
    template <class... Arguments>
    bool make(Arguments&&... arguments) {
        release();
        void* const storage = std::malloc(sizeof(T));
        if (storage == nullptr) return false;
        try {
            object_ = ::new (storage) T(std::forward<Arguments>(arguments)...);
        } catch (...) {
            std::free(storage);
            throw;
        }
        return true;
    }

    // Takes count values of T, each 0 (calloc); false where there is no
    // memory for them. For a type with nothing to destroy.
    bool make_zeroed(std::size_t count) {
        static_assert(std::is_trivially_destructible_v<T> && std::is_trivially_default_constructible_v<T>,
                      "only values that need no construction or destruction are taken zeroed");
        release();
        object_ = static_cast<T*>(std::calloc(count, sizeof(T)));
        return object_ != nullptr;
    }

    T* get() const noexcept { return object_; }
    T& operator*() const noexcept { return *object_; }
    T* operator->() const noexcept { return object_; }

private:
    void release() noexcept {
        if (object_ == nullptr) return;
        if constexpr (!std::is_trivially_destructible_v<T>) object_->~T();
        std::free(object_);
        object_ = nullptr;
    }

    T* object_ = nullptr;
};

}  // namespace kalmir::program_support

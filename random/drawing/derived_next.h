// SPDX-License-Identifier: MIT
// How a generator of the library finds, in its next(engine), a caller's class
// derived from it that overrides next() and not next(LehmerEngine&) (or
// next(PhiloxEngine&)): such a class wants its own next() drawn from the
// engine (as one derived from RandomGenerator gets from the base's default),
// not the base's plain distribution.
#pragma once

#include <cstddef>
#include <cstring>
#include <typeinfo>

#include "random/random_generator.h"

namespace kalmir::detail {

// Entry `slot` of the object's virtual table. Every target of the library
// follows the Itanium C++ ABI: the table's address first in the object, then
// RandomGenerator's virtual functions in the order they are declared, the
// destructor taking two entries (complete and deleting), so next() is entry 2
// and next(LehmerEngine&) entry 3, in every class of the family. Two classes
// share an entry's function exactly where neither overrides it apart (one
// address per function, in a static and in a shared link alike).
inline constexpr std::size_t next_entry = 2;
inline constexpr std::size_t engine_next_entry = 3;
inline constexpr std::size_t philox_next_entry = 4;

inline const void* virtual_entry(const RandomGenerator& generator, std::size_t slot) noexcept {
    const void* const* table = nullptr;
    std::memcpy(static_cast<void*>(&table), static_cast<const void*>(&generator), sizeof table);
    const void* entry = nullptr;
    std::memcpy(static_cast<void*>(&entry), static_cast<const void*>(table + slot), sizeof entry);
    return entry;
}

// Whether Own::next(engine), running on `generator`, is to serve the
// generator's own next() by the base's default (RandomGenerator::next(engine))
// instead of drawing Own's distribution: the object is of a class derived from
// Own whose next() is not Own's while its next(engine) is Own's (the call came
// through the virtual table, not as a qualified Own::next(engine) from an
// override of the derived class, which wants Own's distribution). `reference`
// makes an object of Own itself, once, for its table. An object of Own
// itself costs one comparison of addresses: its type's one type_info object
// (where a link gave a type two, the comparison of the entries below finds
// the object to be Own's all the same).
// `entry` is the engine draw's: engine_next_entry or philox_next_entry.
template <class Own, class Reference>
bool serves_derived_next(const Own& generator, Reference reference, std::size_t entry = engine_next_entry) {
    if (&typeid(generator) == &typeid(Own)) return false;
    static const Own own = reference();
    return virtual_entry(generator, next_entry) != virtual_entry(own, next_entry) &&
           virtual_entry(generator, entry) == virtual_entry(own, entry);
}

}  // namespace kalmir::detail

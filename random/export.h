// SPDX-License-Identifier: MIT
// The mark of the library's interface. The library is built with hidden
// visibility, so a shared libkalmir exports only what carries this mark: the
// classes and functions of the public headers. It changes nothing for a
// consumer's own code, nor in the static library beyond the symbol table.
//
// Every public header includes this one, so it is also where a consumer
// compiled below C++20 learns what it needs, before the first error about
// std::span or a concept. The include of a header that does not exist ends
// the compilation there: GCC and Clang go on after #error.
#pragma once

#if __cplusplus < 202002L
#error "kalmir needs C++20 or later: compile with -std=c++20 (or a later standard)"
#include <kalmir_needs_cxx20_or_later>
#endif

#define KALMIR_EXPORT __attribute__((visibility("default")))

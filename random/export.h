// The mark of the library's interface. The library is built with hidden
// visibility, so a shared libkalmir exports only what carries this mark: the
// classes and functions of the public headers. It changes nothing for a
// consumer's own code, nor in the static library beyond the symbol table.
#pragma once

#define KALMIR_EXPORT __attribute__((visibility("default")))

// SPDX-License-Identifier: MIT
// Whether the tests run under an emulator: the cross builds define
// KALMIR_TESTS_UNDER_EMULATOR for the unit tests. There the few tests whose
// long loops cost minutes (the extended format in software, every instruction
// emulated) run shorter ones, every case still; the full lengths run natively.
#pragma once

namespace kalmir::testing_support {

#ifdef KALMIR_TESTS_UNDER_EMULATOR
inline constexpr bool under_emulator = true;
#else
inline constexpr bool under_emulator = false;
#endif

}  // namespace kalmir::testing_support

# SPDX-License-Identifier: MIT
# Cross build for 64-bit little-endian POWER Linux with Debian's
# g++-powerpc64le-linux-gnu; the tests run under qemu-user, with the target's
# libraries from the cross toolchain's tree. long double is IBM double-double
# there (106-bit significand, a double's exponent range), not the x87 format,
# so the arithmetic's extended type is the software one.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(KALMIR_TARGET_ROOT /usr/powerpc64le-linux-gnu)

set(CMAKE_CXX_COMPILER powerpc64le-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-ppc64le -L ${KALMIR_TARGET_ROOT})

set(CMAKE_FIND_ROOT_PATH ${KALMIR_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

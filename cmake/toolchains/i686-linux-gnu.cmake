# SPDX-License-Identifier: MIT
# Cross build for 32-bit x86 Linux with Debian's g++-i686-linux-gnu; the tests
# run under qemu-user, with the target's libraries from the cross toolchain's
# tree. long double is the x87 format there. What the arithmetic and the ABI
# need on 32-bit x86 (SSE2 for float and double, a 64-bit time_t) the
# library's own CMake sets, for this and any other toolchain.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KALMIR_TARGET_ROOT /usr/i686-linux-gnu)

set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386 -L ${KALMIR_TARGET_ROOT})

set(CMAKE_FIND_ROOT_PATH ${KALMIR_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

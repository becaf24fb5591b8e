# SPDX-License-Identifier: MIT
# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu; the
# tests run under qemu-user, with the target's libraries from the cross
# toolchain's tree. long double is IEEE binary128 there, so the arithmetic's
# extended type is the software x87 format.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(KALMIR_TARGET_ROOT /usr/aarch64-linux-gnu)

set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${KALMIR_TARGET_ROOT})

# Libraries and headers of the target only, never the build machine's (its
# GoogleTest is x86-64: the tests build GoogleTest from source instead).
set(CMAKE_FIND_ROOT_PATH ${KALMIR_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

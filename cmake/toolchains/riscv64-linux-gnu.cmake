# SPDX-License-Identifier: MIT
# Cross build for 64-bit RISC-V Linux with Debian's g++-riscv64-linux-gnu; the
# tests run under qemu-user, with the target's libraries from the cross
# toolchain's tree. long double is IEEE binary128 (passed in integer
# registers), so the arithmetic's extended type is the software x87 format.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(KALMIR_TARGET_ROOT /usr/riscv64-linux-gnu)

set(CMAKE_CXX_COMPILER riscv64-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-riscv64 -L ${KALMIR_TARGET_ROOT})

set(CMAKE_FIND_ROOT_PATH ${KALMIR_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

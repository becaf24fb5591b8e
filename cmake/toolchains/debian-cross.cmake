# SPDX-License-Identifier: MIT
# The body the cross toolchain files share: Debian's cross compiler
# <KALMIR_TARGET>-g++, the tests run under qemu-user (KALMIR_QEMU) with the
# target's libraries from the cross toolchain's tree, /usr/<KALMIR_TARGET>.
# Each toolchain file sets KALMIR_TARGET, KALMIR_QEMU and
# CMAKE_SYSTEM_PROCESSOR, then includes this file.
set(CMAKE_SYSTEM_NAME Linux)
set(KALMIR_TARGET_ROOT /usr/${KALMIR_TARGET})

set(CMAKE_CXX_COMPILER ${KALMIR_TARGET}-g++)
# --- The target's C compiler, where it is installed, for the C interface's
# tests (tests/CMakeLists.txt); without it the tree builds no C.
find_program(KALMIR_TARGET_C_COMPILER ${KALMIR_TARGET}-gcc)
if(KALMIR_TARGET_C_COMPILER)
  set(CMAKE_C_COMPILER ${KALMIR_TARGET_C_COMPILER})
endif()
# --- end of the target's C compiler
set(CMAKE_CROSSCOMPILING_EMULATOR ${KALMIR_QEMU} -L ${KALMIR_TARGET_ROOT})

# Libraries and headers of the target only, never the build machine's (its
# GoogleTest is x86-64: the tests build GoogleTest from source instead).
set(CMAKE_FIND_ROOT_PATH ${KALMIR_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# SPDX-License-Identifier: MIT
# Cross build for 64-bit IBM Z Linux with Debian's g++-s390x-linux-gnu; the
# tests run under qemu-user, with the target's libraries from the cross
# toolchain's tree. The one big-endian target: every byte-order assumption of
# the tree shows here. long double is IEEE binary128, so the arithmetic's
# extended type is the software x87 format.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(KALMIR_TARGET_ROOT /usr/s390x-linux-gnu)

set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L ${KALMIR_TARGET_ROOT})

set(CMAKE_FIND_ROOT_PATH ${KALMIR_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

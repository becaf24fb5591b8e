# SPDX-License-Identifier: MIT
# Cross build for 32-bit x86 Linux with Debian's g++-i686-linux-gnu. long
# double is the x87 format there. What the arithmetic and the ABI need on
# 32-bit x86 (SSE2 for float and double, a 64-bit time_t) the library's own
# CMake sets, for this and any other toolchain. The rest is the body all five
# share (debian-cross.cmake).
set(KALMIR_TARGET i686-linux-gnu)
set(KALMIR_QEMU qemu-i386)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

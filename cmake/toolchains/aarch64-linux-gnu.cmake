# SPDX-License-Identifier: MIT
# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu. long
# double is IEEE binary128 there, so the arithmetic's extended type is the
# software x87 format. The rest is the body all five share (debian-
# cross.cmake).
set(KALMIR_TARGET aarch64-linux-gnu)
set(KALMIR_QEMU qemu-aarch64)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

# SPDX-License-Identifier: MIT
# Cross build for 64-bit RISC-V Linux with Debian's g++-riscv64-linux-gnu.
# long double is IEEE binary128 (passed in integer registers), so the
# arithmetic's extended type is the software x87 format. The rest is the body
# all five share (debian-cross.cmake).
set(KALMIR_TARGET riscv64-linux-gnu)
set(KALMIR_QEMU qemu-riscv64)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

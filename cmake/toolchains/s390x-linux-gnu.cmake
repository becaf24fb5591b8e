# SPDX-License-Identifier: MIT
# Cross build for 64-bit IBM Z Linux with Debian's g++-s390x-linux-gnu. The
# one big-endian target: every byte-order assumption of the tree shows here.
# long double is IEEE binary128, so the arithmetic's extended type is the
# software x87 format. The rest is the body all five share (debian-
# cross.cmake).
set(KALMIR_TARGET s390x-linux-gnu)
set(KALMIR_QEMU qemu-s390x)
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

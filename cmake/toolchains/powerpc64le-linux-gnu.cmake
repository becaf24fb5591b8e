# SPDX-License-Identifier: MIT
# Cross build for 64-bit little-endian POWER Linux with Debian's
# g++-powerpc64le-linux-gnu. long double is IBM double-double there (106-bit
# significand, a double's exponent range), not the x87 format, so the
# arithmetic's extended type is the software one. The rest is the body all
# five share (debian-cross.cmake).
set(KALMIR_TARGET powerpc64le-linux-gnu)
set(KALMIR_QEMU qemu-ppc64le)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

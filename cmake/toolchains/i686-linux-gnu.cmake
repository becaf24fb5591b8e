# Cross build for 32-bit x86 Linux with Debian's g++-i686-linux-gnu; the tests
# run under qemu-user, with the target's libraries from the cross toolchain's
# tree. long double is the x87 format there.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KALMIR_TARGET_ROOT /usr/i686-linux-gnu)

set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386 -L ${KALMIR_TARGET_ROOT})

# Float and double arithmetic in SSE registers, so that every value the
# arithmetic names as float or double is rounded to it (on the x87 stack GCC's
# C++ front end keeps them unrounded, whatever -fexcess-precision says); long
# double stays on the x87. A 64-bit time_t, so that clocks past 2038 seed
# correctly.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64")

set(CMAKE_FIND_ROOT_PATH ${KALMIR_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

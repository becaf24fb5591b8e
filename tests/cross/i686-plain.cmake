# SPDX-License-Identifier: MIT
# A plain toolchain file for 32-bit x86, as another project or a distribution
# writes one: the cross compiler and the target's tree, no flag and no
# emulator. tests/cross/plain_toolchain.cmake builds the library and its consumers
# with it, to show that the library's own CMake sets what 32-bit x86 needs.
# The target's tree is the find root, not CMAKE_SYSROOT: Debian's cross
# compilers find their headers and libraries there by themselves, and with
# --sysroot the linker looks for libc inside the tree twice over.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

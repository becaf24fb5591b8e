# SPDX-License-Identifier: MIT
# 32-bit x86 with a plain toolchain file (i686-plain.cmake: the compiler and
# the target's tree, no flag and no emulator), as another project or a
# distribution configures it: the library, programs and tools built and
# installed, the tests left out with one message; the consumer built against
# the install through find_package and through pkg-config, with no flag of
# its own, and run under the emulator (label plain_toolchain, in the cross-i686
# suite). The check run compares the programs' runs with the native build's.
set(label plain_toolchain)
set(work ${CMAKE_CURRENT_BINARY_DIR}/plain-toolchain)
set(toolchain -DCMAKE_TOOLCHAIN_FILE=${CMAKE_CURRENT_LIST_DIR}/i686-plain.cmake)
kalmir_chain(plain_toolchain clean ${CMAKE_COMMAND} -E rm -rf ${work})
kalmir_chain(plain_toolchain configure ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${work}/tree -G Ninja ${toolchain}
  -DCMAKE_BUILD_TYPE=Release)
set_tests_properties(plain_toolchain.configure PROPERTIES
  PASS_REGULAR_EXPRESSION "a cross build without an emulator leaves the tests out"
  FAIL_REGULAR_EXPRESSION "leaves the tests out.*leaves the tests out;CMake Error")
kalmir_chain(plain_toolchain build ${CMAKE_COMMAND} --build ${work}/tree)
kalmir_chain(plain_toolchain install ${CMAKE_COMMAND} --install ${work}/tree --prefix ${work}/prefix)
# The package's own folder: the toolchain's find root would re-root a prefix.
kalmir_consumer(plain_toolchain find_package find_package ${work}/prefix ${toolchain}
  -Dkalmir_DIR=${work}/prefix/lib/cmake/kalmir)
kalmir_consumer(plain_toolchain pkg_config pkg_config ${work}/prefix ${toolchain}
  "-DKALMIR_NEEDED_FLAGS=-msse2 -mfpmath=sse -D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64")

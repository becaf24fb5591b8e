# SPDX-License-Identifier: MIT
# Whether the test suite is built (KALMIR_TESTS), and the Debian packages it
# needs beyond a compiler and CMake. Given on the command line (or by a
# preset), KALMIR_TESTS is obeyed: ON stops the configuration where a package
# is missing, naming it. Not given, the suite is built where this is the
# project being built, with its programs, BUILD_TESTING is not OFF (CTest's
# switch, which distributions' build helpers pass) and the packages are
# there; where any is missing, the library and the programs are built alone,
# with one message naming the packages and the switch. A plain
# `cmake -S . -B build` thus needs only g++, cmake and ninja-build.
set(kalmir_tests_wanted OFF)
if(PROJECT_IS_TOP_LEVEL AND KALMIR_PROGRAMS AND (NOT DEFINED BUILD_TESTING OR BUILD_TESTING))
  set(kalmir_tests_wanted ON)
endif()
set(kalmir_tests_given OFF)
if(DEFINED KALMIR_TESTS)  # the command line's, a preset's, or a parent project's
  set(kalmir_tests_given ON)
  option(KALMIR_TESTS "Build the test suite (needs KALMIR_PROGRAMS; not given: where its packages are there)" OFF)
  set(kalmir_tests_wanted ${KALMIR_TESTS})
endif()

# A cross build runs its tests under the emulator the toolchain or the
# command line names; without one it builds the software alone, whatever
# was asked.
if(kalmir_tests_wanted AND CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  # The target's own emulator from qemu-user, and the cross toolchain's
  # libraries, /usr/<the compiler's triplet>.
  set(kalmir_qemu ${CMAKE_SYSTEM_PROCESSOR})
  if(kalmir_qemu MATCHES "^i.86$")
    set(kalmir_qemu i386)
  elseif(kalmir_qemu MATCHES "^(powerpc64le|ppc64el)$")
    set(kalmir_qemu ppc64le)
  elseif(kalmir_qemu MATCHES "^arm")
    set(kalmir_qemu arm)
  elseif(kalmir_qemu STREQUAL "AMD64")
    set(kalmir_qemu x86_64)
  endif()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE kalmir_triplet
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  message(STATUS "kalmir: a cross build without an emulator leaves the tests out; to build and run "
                 "them, set CMAKE_CROSSCOMPILING_EMULATOR (e.g. \"qemu-${kalmir_qemu};-L;/usr/${kalmir_triplet}\")")
  set(kalmir_tests_wanted OFF)
endif()

set(kalmir_tests_missing "")
if(kalmir_tests_wanted AND CMAKE_CROSSCOMPILING)
  # GoogleTest is built for the target from Debian's sources (tests/googletest).
  set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources, for cross builds")
  if(NOT EXISTS ${GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    list(APPEND kalmir_tests_missing googletest)
  endif()
elseif(kalmir_tests_wanted)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    list(APPEND kalmir_tests_missing libgtest-dev)
  endif()
  # The one lookup of libfaketime: the scripts read it from CMakeCache.txt.
  find_file(KALMIR_FAKETIME_LIBRARY libfaketime.so.1
    PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/faketime /usr/lib/faketime NO_DEFAULT_PATH)
  if(NOT KALMIR_FAKETIME_LIBRARY)
    list(APPEND kalmir_tests_missing faketime)
  endif()
  # MPFR is the reference the logarithm is checked against (CMakeLists.txt).
  find_path(MPFR_INCLUDE_DIR mpfr.h)
  find_library(MPFR_LIBRARY mpfr)
  find_library(GMP_LIBRARY gmp)
  if(NOT MPFR_INCLUDE_DIR OR NOT MPFR_LIBRARY OR NOT GMP_LIBRARY)
    list(APPEND kalmir_tests_missing libmpfr-dev)
  endif()
endif()

if(kalmir_tests_missing)
  list(JOIN kalmir_tests_missing " " kalmir_tests_missing)
  if(kalmir_tests_given)
    message(FATAL_ERROR "kalmir: KALMIR_TESTS=ON needs the Debian packages ${kalmir_tests_missing}: "
                        "sudo apt-get install ${kalmir_tests_missing}")
  endif()
  message(STATUS "kalmir: the tests are left out: they need the Debian packages ${kalmir_tests_missing} "
                 "(sudo apt-get install ${kalmir_tests_missing}); with them installed, configure again, "
                 "or ask for the tests with -DKALMIR_TESTS=ON, which then names what is missing")
  set(kalmir_tests_wanted OFF)
endif()
# Not a cache entry where not given: a later configure, with the packages
# installed, looks again.
set(KALMIR_TESTS ${kalmir_tests_wanted})

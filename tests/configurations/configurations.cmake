# SPDX-License-Identifier: MIT
# The configurations users and packagers build (label builds, the check run's
# builds step: ctest --preset builds), each configured, built, installed and
# used by the find_package consumer (consumer/find_package). The release
# preset with BUILD_SHARED_LIBS is the package preset, the consumer checks'.
set(work ${CMAKE_CURRENT_BINARY_DIR}/configurations)
set(label builds)
set(source ${PROJECT_SOURCE_DIR})
set(tests_packages "libgtest-dev faketime libmpfr-dev")
set(hidden unshare -m)
execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT user STREQUAL "0")
  set(hidden unshare -r -m)
endif()
list(APPEND hidden ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_LIST_DIR}/without_test_packages.cmake ${work}/hidden)
set(release_type grep -qx CMAKE_BUILD_TYPE:STRING=Release)

# The README's build: cmake --preset release.
kalmir_chain(builds.release clean ${CMAKE_COMMAND} -E rm -rf ${work}/release ${work}/release-prefix)
kalmir_chain(builds.release configure ${CMAKE_COMMAND} -S ${source} --preset release -B ${work}/release)
kalmir_chain(builds.release build ${CMAKE_COMMAND} --build ${work}/release)
kalmir_chain(builds.release build_type ${release_type} ${work}/release/CMakeCache.txt)
kalmir_chain(builds.release install ${CMAKE_COMMAND} --install ${work}/release --prefix ${work}/release-prefix)
kalmir_consumer(builds.release find_package find_package ${work}/release-prefix)

# cmake -S . -B DIR && cmake --build DIR, nothing else, the tests' packages
# hidden: an optimised build (Release) of the library, programs and tools, the
# tests left out with one message naming the packages and KALMIR_TESTS=ON,
# which there fails; the pages and the licence installed, nothing of the
# Debian packages'.
kalmir_chain(builds.plain clean ${CMAKE_COMMAND} -E rm -rf ${work}/plain ${work}/plain-prefix ${work}/plain-tests-asked)
kalmir_chain(builds.plain configure ${hidden} ${CMAKE_COMMAND} -S ${source} -B ${work}/plain)
set_tests_properties(builds.plain.configure PROPERTIES
  PASS_REGULAR_EXPRESSION "tests are left out: they need the Debian packages ${tests_packages} \\(sudo apt-get install ${tests_packages}\\).*-DKALMIR_TESTS=ON"
  FAIL_REGULAR_EXPRESSION "tests are left out.*tests are left out;CMake Error")
kalmir_chain(builds.plain no_tests test ! -e ${work}/plain/tests/CTestTestfile.cmake)
kalmir_chain(builds.plain build ${hidden} ${CMAKE_COMMAND} --build ${work}/plain)
kalmir_chain(builds.plain build_type ${release_type} ${work}/plain/CMakeCache.txt)
kalmir_chain(builds.plain optimised grep -q -- -O3 ${work}/plain/CMakeFiles/VERTPROB.dir/flags.make)
add_test(NAME builds.plain.tests_asked_for
  COMMAND ${hidden} ${CMAKE_COMMAND} -S ${source} -B ${work}/plain-tests-asked -DKALMIR_TESTS=ON)
string(REPLACE " " "[ \n]+" missing "KALMIR_TESTS=ON needs the Debian packages ${tests_packages}")
set_tests_properties(builds.plain.tests_asked_for PROPERTIES LABELS builds PASS_REGULAR_EXPRESSION "${missing}"
  FIXTURES_REQUIRED builds.plain.optimised)
kalmir_chain(builds.plain install ${CMAKE_COMMAND} --install ${work}/plain --prefix ${work}/plain-prefix)
kalmir_chain(builds.plain pages ls ${work}/plain-prefix/share/doc/kalmir/LICENSE
  ${work}/plain-prefix/share/doc/kalmir/statistics.md)
kalmir_chain(builds.plain no_debian_files find ${work}/plain-prefix/share -path */lintian/* -o -name copyright
  -o -name changelog.Debian.gz)
set_tests_properties(builds.plain.no_debian_files PROPERTIES FAIL_REGULAR_EXPRESSION .)
kalmir_consumer(builds.plain find_package find_package ${work}/plain-prefix)

# The plain build shared, with the packages there: its configure takes the
# tests in, without a word (the tests step builds the suite; here the
# library, programs and tools are built).
kalmir_chain(builds.plain-shared clean ${CMAKE_COMMAND} -E rm -rf ${work}/plain-shared ${work}/plain-shared-prefix)
kalmir_chain(builds.plain-shared configure ${CMAKE_COMMAND} -S ${source} -B ${work}/plain-shared -DBUILD_SHARED_LIBS=ON)
set_tests_properties(builds.plain-shared.configure PROPERTIES FAIL_REGULAR_EXPRESSION "tests are left out")
kalmir_chain(builds.plain-shared tests ls ${work}/plain-shared/tests/CTestTestfile.cmake)
kalmir_chain(builds.plain-shared build ${CMAKE_COMMAND} --build ${work}/plain-shared
  --target kalmir VERTPROB FITKLASS draws known_answers kalmir_gzipped_docs)
kalmir_chain(builds.plain-shared build_type ${release_type} ${work}/plain-shared/CMakeCache.txt)
kalmir_chain(builds.plain-shared install ${CMAKE_COMMAND} --install ${work}/plain-shared --prefix ${work}/plain-shared-prefix)
kalmir_consumer(builds.plain-shared find_package find_package ${work}/plain-shared-prefix)

# As Debian's build helpers configure: build type None, prefix /usr, the
# multiarch library folder, no tests, shared, Unix Makefiles, dpkg-buildflags'
# flags, installed with DESTDIR. It must look for nothing but a compiler and
# CMake, and keep its build type (no -O3).
set(multiarch lib/${CMAKE_LIBRARY_ARCHITECTURE})
foreach(flags CXXFLAGS CPPFLAGS LDFLAGS)
  execute_process(COMMAND dpkg-buildflags --get ${flags} OUTPUT_VARIABLE ${flags} OUTPUT_STRIP_TRAILING_WHITESPACE)
endforeach()
kalmir_chain(builds.packager clean ${CMAKE_COMMAND} -E rm -rf ${work}/packager ${work}/packager-destdir)
kalmir_chain(builds.packager configure ${CMAKE_COMMAND} -E env "CXXFLAGS=${CXXFLAGS} ${CPPFLAGS}" "LDFLAGS=${LDFLAGS}"
  ${CMAKE_COMMAND} -S ${source} -B ${work}/packager -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=None
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=${multiarch} -DBUILD_TESTING=OFF -DBUILD_SHARED_LIBS=ON
  -DCMAKE_EXPORT_NO_PACKAGE_REGISTRY=ON -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DFETCHCONTENT_FULLY_DISCONNECTED=ON)
kalmir_chain(builds.packager looks_for_nothing grep -E
  "^(GTest_DIR|MPFR_|GMP_|KALMIR_FAKETIME_LIBRARY|Python3_EXECUTABLE|benchmark_DIR)" ${work}/packager/CMakeCache.txt)
kalmir_chain(builds.packager build_type grep -qx CMAKE_BUILD_TYPE:STRING=None ${work}/packager/CMakeCache.txt)
kalmir_chain(builds.packager no_O3 grep -q -- -O3 ${work}/packager/CMakeFiles/VERTPROB.dir/flags.make)
set_tests_properties(builds.packager.looks_for_nothing builds.packager.no_O3 PROPERTIES WILL_FAIL ON)
kalmir_chain(builds.packager build ${CMAKE_COMMAND} --build ${work}/packager)
kalmir_chain(builds.packager install ${CMAKE_COMMAND} -E env DESTDIR=${work}/packager-destdir
  ${CMAKE_COMMAND} --install ${work}/packager)
kalmir_chain(builds.packager installed ls ${work}/packager-destdir/usr/${multiarch}/libkalmir.so.${PROJECT_VERSION_MAJOR}
  ${work}/packager-destdir/usr/bin/VERTPROB)
kalmir_consumer(builds.packager find_package find_package ${work}/packager-destdir/usr)
# One configuration builds at a time, each with the build's jobs.
get_property(tests DIRECTORY PROPERTY TESTS)
list(FILTER tests INCLUDE REGEX "^builds\\..*\\.(configure|build)$")
set_tests_properties(${tests} PROPERTIES RESOURCE_LOCK kalmir_builds)

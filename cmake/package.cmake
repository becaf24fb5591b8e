# SPDX-License-Identifier: MIT
# The Debian packages of the installed tree, one a component (cmake/install.cmake):
#
#   kalmir_<version>-1_<arch>.deb         VERTPROB and FITKLASS, their manual pages
#   libkalmir4_<version>-1_<arch>.deb     the shared library (a shared build)
#   libkalmir-dev_<version>-1_<arch>.deb  headers, static library, CMake package, .pc
#   python3-kalmir_<version>-1_<arch>.deb the Python module (KALMIR_PYTHON)
#
#   cmake --workflow --preset package       (into build/package/package/)
#
# The package preset is a shared build with prefix /usr, so that the libraries
# and the .pc go to the multiarch directory (lib/<triplet>), compiled and
# linked with Debian's default hardening flags. A static build has no
# libkalmir4: its libkalmir-dev then stands alone.
set(KALMIR_MAINTAINER "KALMIR developers <kalmir@example.org>" CACHE STRING
  "The maintainer the Debian packages name")
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(STATUS "kalmir: the Debian packages want CMAKE_INSTALL_PREFIX=/usr, for the multiarch "
                 "library directory (the package preset)")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalmir)
set(CPACK_PACKAGE_VENDOR "the KALMIR authors")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${KALMIR_COMPONENTS})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)  # the first packaging of the upstream version
set(CPACK_DEBIAN_PACKAGE_SOURCE kalmir)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KALMIR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # <package>_<version>-<release>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)   # the C and C++ runtimes
# The shared library's shlibs file is written here (below), not by CPack,
# whose generation looks at every package's shared objects and warns of the
# Python module's, which has no SONAME, as a module has none.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(kalmir_deb_version "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")

# Each package's description: its own summary line, then the extended text
# in lines of at most 80 characters. CPack puts any summary but its default
# in front of every package's description.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_DEBIAN_KALMIR_PACKAGE_NAME kalmir)
set(CPACK_DEBIAN_KALMIR_PACKAGE_SECTION math)
set(CPACK_DEBIAN_KALMIR_DESCRIPTION "test programs of the KALMIR random-number generators
VERTPROB draws a sample of one distribution (exponential, normal, uniform or
Erlang) and prints its mean and variance beside the theoretical ones;
FITKLASS tests the uniform source with a chi-square test over a number of
classes. Both print their progress as they draw.")

set(CPACK_DEBIAN_LIBKALMIR${PROJECT_VERSION_MAJOR}_PACKAGE_NAME ${KALMIR_RUNTIME_COMPONENT})
set(CPACK_DEBIAN_LIBKALMIR${PROJECT_VERSION_MAJOR}_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBKALMIR${PROJECT_VERSION_MAJOR}_DESCRIPTION "random-number generators and console stream of KALMIR (shared library)
The Lehmer uniform source shared by every generator (modulus 2^31 - 1,
multiplier 7^5), the uniform, exponential, normal, Erlang and constant
generators drawing from it with the x87 extended arithmetic, and a console
stream with exact number texts.
.
This package holds the shared library.")
# ldconfig runs by trigger, not from maintainer scripts. The shlibs file: a
# package built against this one needs this version or a later one. No
# symbols file: the C++ names are mangled differently on each architecture
# (std::time_t, std::size_t), so a committed list would be one an
# architecture, and one generated from the build says no more than shlibs.
file(WRITE ${PROJECT_BINARY_DIR}/debian/triggers "activate-noawait ldconfig\n")
file(WRITE ${PROJECT_BINARY_DIR}/debian/shlibs
  "libkalmir ${PROJECT_VERSION_MAJOR} ${KALMIR_RUNTIME_COMPONENT} (>= ${kalmir_deb_version})\n")
set(CPACK_DEBIAN_LIBKALMIR${PROJECT_VERSION_MAJOR}_PACKAGE_CONTROL_EXTRA
  ${PROJECT_BINARY_DIR}/debian/triggers ${PROJECT_BINARY_DIR}/debian/shlibs)

set(CPACK_DEBIAN_LIBKALMIR-DEV_PACKAGE_NAME ${KALMIR_DEV_COMPONENT})
set(CPACK_DEBIAN_LIBKALMIR-DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_LIBKALMIR-DEV_DESCRIPTION "random-number generators and console stream of KALMIR (development files)
The Lehmer uniform source shared by every generator (modulus 2^31 - 1,
multiplier 7^5), the uniform, exponential, normal, Erlang and constant
generators drawing from it with the x87 extended arithmetic, and a console
stream with exact number texts, for C++20 and later.
.
This package holds the headers, the static library, the CMake package
(find_package(kalmir), target kalmir::kalmir) and the pkg-config file.")
if(BUILD_SHARED_LIBS)
  set(CPACK_DEBIAN_LIBKALMIR-DEV_PACKAGE_DEPENDS "${KALMIR_RUNTIME_COMPONENT} (= ${kalmir_deb_version})")
endif()
# The module is built for one Python version (its file name says which) and
# carries the library itself, so it needs that python3 and numpy, not
# libkalmir4.
set(CPACK_DEBIAN_PYTHON3-KALMIR_PACKAGE_NAME python3-kalmir)
set(CPACK_DEBIAN_PYTHON3-KALMIR_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON3-KALMIR_PACKAGE_DEPENDS "${KALMIR_PYTHON_DEPENDS}")  # python/CMakeLists.txt
set(CPACK_DEBIAN_PYTHON3-KALMIR_DESCRIPTION "random-number generators of KALMIR for Python
The Lehmer uniform source of KALMIR (modulus 2^31 - 1, multiplier 7^5) and its
uniform, exponential, normal, Erlang and constant generators, bit for bit those
of the C++ library and of its programs: import kalmir. An engine of one's own
(kalmir.LehmerEngine) or the shared state seeded as a program's clock second
gives single draws as numpy.longdouble and samples as numpy.float32 arrays.")
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_post_build.cmake)

# The same tree gives the same packages, byte for byte, wherever and whenever
# it is built: every time in them is the date of the Debian changelog's latest
# entry, as Debian's own package builds take it, unless SOURCE_DATE_EPOCH is
# set. cpack reads this file as it starts (CPACK_PROJECT_CONFIG_FILE).
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog kalmir_changelog_trailer
  REGEX "^ -- .*>  " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- .*>  " "" kalmir_changelog_date "${kalmir_changelog_trailer}")
execute_process(COMMAND date -u -d "${kalmir_changelog_date}" +%s
  OUTPUT_VARIABLE kalmir_changelog_epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(WRITE ${PROJECT_BINARY_DIR}/debian/cpack_timestamp.cmake
  "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
  "  set(ENV{SOURCE_DATE_EPOCH} ${kalmir_changelog_epoch})  # ${kalmir_changelog_date}\n"
  "endif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/debian/cpack_timestamp.cmake)
include(CPack)

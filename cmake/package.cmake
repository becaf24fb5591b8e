# The Debian package of the installed tree, kalmir_<version>_<arch>.deb:
#   cmake --workflow --preset package       (into build/release/package/)
# or, from any configured and built tree:
#   cpack --config build/release/CPackConfig.cmake -B build/release/package
set(KALMIR_MAINTAINER "KALMIR developers <kalmir@example.org>" CACHE STRING
  "The maintainer the Debian package names")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalmir)
set(CPACK_PACKAGE_VENDOR "KALMIR")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "The Lehmer uniform source shared by every generator, the uniform, exponential, normal, Erlang
and constant generators drawing from it, and the console stream, as a static C++20 library
with its headers, CMake package and pkg-config file; and the test programs VERTPROB (the
moments of a sample of one distribution) and FITKLASS (a chi-square test of the uniform
source), with their manual pages.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KALMIR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # kalmir_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)   # the C and C++ runtimes the programs link
set(CPACK_STRIP_FILES ON)
include(CPack)

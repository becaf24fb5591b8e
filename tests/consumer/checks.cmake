# SPDX-License-Identifier: MIT
# The package as another project uses it (label consumer): installed, static
# and shared, linked every way, as Debian packages, and the manual pages
# linted (scripts/consumer-checks).
add_test(NAME consumer.install_link_and_package
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/consumer-checks ${PROJECT_BINARY_DIR} ${CMAKE_CXX_COMPILER}
          ${CMAKE_GENERATOR} ${KALMIR_FAKETIME_LIBRARY})
set_tests_properties(consumer.install_link_and_package PROPERTIES LABELS consumer TIMEOUT 300
  FIXTURES_SETUP kalmir_debian_packages)
# The Debian packages, as a distribution's reviewer reads them: no error and
# no warning, the pedantic tags checked too.
find_program(LINTIAN lintian)
if(LINTIAN)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(debs "")
  foreach(package kalmir libkalmir${PROJECT_VERSION_MAJOR} libkalmir-dev python3-kalmir)
    list(APPEND debs ${PROJECT_BINARY_DIR}/consumer/package/${package}_${PROJECT_VERSION}-1_${architecture}.deb)
  endforeach()
  add_test(NAME package.lintian COMMAND ${LINTIAN} -I -E --pedantic --fail-on error,warning ${debs})
  set_tests_properties(package.lintian PROPERTIES LABELS consumer FIXTURES_REQUIRED kalmir_debian_packages)
endif()

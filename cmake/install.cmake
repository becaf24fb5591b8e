# What `cmake --install` puts under the prefix: the library with its CMake
# package and pkg-config file, its public headers (random/ and console/, every
# header below them, as <kalmir/random/...> and <kalmir/console/...>), and the
# programs with their manual pages.
include(CMakePackageConfigHelpers)

install(TARGETS kalmir EXPORT kalmirTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY random console
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kalmir
  FILES_MATCHING PATTERN "*.h")

set(KALMIR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kalmir)
install(EXPORT kalmirTargets NAMESPACE kalmir:: DESTINATION ${KALMIR_CMAKE_DIR})
configure_package_config_file(cmake/kalmirConfig.cmake.in
  ${PROJECT_BINARY_DIR}/kalmirConfig.cmake INSTALL_DESTINATION ${KALMIR_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kalmirConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kalmirConfig.cmake ${PROJECT_BINARY_DIR}/kalmirConfigVersion.cmake
  DESTINATION ${KALMIR_CMAKE_DIR})

# The pkg-config file finds the prefix from its own place, so that it holds
# wherever the tree is installed (cmake --install --prefix, the .deb).
file(RELATIVE_PATH KALMIR_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" KALMIR_PC_TO_PREFIX "${KALMIR_PC_TO_PREFIX}")
# The software extended type is part of the interface: consumers define it too.
set(KALMIR_PC_DEFINES "")
if(KALMIR_SOFT_EXTENDED)
  set(KALMIR_PC_DEFINES "-DKALMIR_SOFT_EXTENDED ")
endif()
# As the library's public flags on 32-bit x86 (CMakeLists.txt).
if(KALMIR_X86_32)
  string(APPEND KALMIR_PC_DEFINES "-msse2 -mfpmath=sse -D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64 ")
endif()
configure_file(cmake/kalmir.pc.in ${PROJECT_BINARY_DIR}/kalmir.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kalmir.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(KALMIR_PROGRAMS)
  install(TARGETS VERTPROB FITKLASS RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES man/VERTPROB.1 man/FITKLASS.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

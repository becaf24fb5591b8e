# SPDX-License-Identifier: MIT
# What `cmake --install` puts under the prefix, in the three components of the
# Debian packages (cmake --install --component NAME installs one):
#
#   libkalmir-dev  the public headers (KALMIR_PUBLIC_HEADERS and version.h, as
#                  <kalmir/...>), the static library (or the link to the
#                  shared one), the CMake package and the pkg-config file
#   libkalmir4     the shared library, in a shared build (BUILD_SHARED_LIBS)
#   kalmir         the programs and their manual pages (KALMIR_PROGRAMS)
#   python3-kalmir the Python module (KALMIR_PYTHON; python/CMakeLists.txt)
#
# and, where kalmir is the top-level project, its documents: these pages
# (docs/) under share/doc/kalmir/, with the programs (the library's
# development files where there are no programs), and the licence beside
# them. What only a Debian package needs, each package's copyright file in
# Debian's machine-readable format and its changelog
# (share/doc/<component>/), comes only with the packages' build
# (KALMIR_DEBIAN, the package preset), in place of the licence: a plain
# install is the software and its documentation.
include(CMakePackageConfigHelpers)

set(KALMIR_DEV_COMPONENT libkalmir-dev)
set(KALMIR_RUNTIME_COMPONENT libkalmir${PROJECT_VERSION_MAJOR})
set(KALMIR_PROGRAMS_COMPONENT kalmir)

install(TARGETS kalmir EXPORT kalmirTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${KALMIR_DEV_COMPONENT}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${KALMIR_RUNTIME_COMPONENT}
    NAMELINK_COMPONENT ${KALMIR_DEV_COMPONENT})
# A shared build installs the static library beside it, as Debian's -dev
# packages do (pkg-config --static, or -l:libkalmir.a); the CMake package's
# target is the shared one.
if(BUILD_SHARED_LIBS)
  install(TARGETS kalmir_static ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    COMPONENT ${KALMIR_DEV_COMPONENT})
endif()
foreach(header IN LISTS KALMIR_PUBLIC_HEADERS)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kalmir/${folder}
    COMPONENT ${KALMIR_DEV_COMPONENT})
endforeach()
install(FILES random/version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kalmir
  COMPONENT ${KALMIR_DEV_COMPONENT})
# --- The C interface's header, <kalmir.h>, beside the kalmir/ folder.
install(FILES c/kalmir.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT ${KALMIR_DEV_COMPONENT})
# --- end of the C interface's header

set(KALMIR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kalmir)
install(EXPORT kalmirTargets NAMESPACE kalmir:: DESTINATION ${KALMIR_CMAKE_DIR}
  COMPONENT ${KALMIR_DEV_COMPONENT})
configure_package_config_file(cmake/kalmirConfig.cmake.in
  ${PROJECT_BINARY_DIR}/kalmirConfig.cmake INSTALL_DESTINATION ${KALMIR_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kalmirConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kalmirConfig.cmake ${PROJECT_BINARY_DIR}/kalmirConfigVersion.cmake
  DESTINATION ${KALMIR_CMAKE_DIR} COMPONENT ${KALMIR_DEV_COMPONENT})

# The pkg-config file finds the prefix from its own folder (${pcfiledir}),
# so that it holds for any prefix, a relative one (cmake --install --prefix
# ../inst) too, and after the tree is moved; under /usr (the .deb) it names
# /usr, whose plain paths pkgconf drops as the system's (-I/usr/include).
# The software extended type is part of the interface: consumers define it
# too. No -std: the consumer's standard, C++20 or later, is its own.
set(KALMIR_PC_DEFINES "")
if(KALMIR_SOFT_EXTENDED)
  set(KALMIR_PC_DEFINES "-DKALMIR_SOFT_EXTENDED ")
endif()
# As the library's public flags on 32-bit x86 (CMakeLists.txt).
if(KALMIR_X86_32)
  string(APPEND KALMIR_PC_DEFINES "-msse2 -mfpmath=sse -D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64 ")
endif()
# --- The C++ runtime for consumers that link with a C (or Fortran) compiler,
# such as those of the C interface (<kalmir.h>): a static libkalmir needs
# libstdc++ and libm on the link line, which a C++ compiler adds by itself.
# Where the build is static, that is the one library, so Libs carries them;
# a shared one loads them itself, so only a static link (pkg-config --static)
# needs them: Libs.private.
if(BUILD_SHARED_LIBS)
  set(KALMIR_PC_LIBS "")
  set(KALMIR_PC_LIBS_PRIVATE "Libs.private: -lstdc++ -lm\n")
else()
  set(KALMIR_PC_LIBS " -lstdc++ -lm")
  set(KALMIR_PC_LIBS_PRIVATE "")
endif()
# --- end of the C++ runtime for C consumers
set(KALMIR_PC_PREFIX "@KALMIR_PC_PREFIX@")  # filled in at install time
configure_file(cmake/kalmir.pc.in ${PROJECT_BINARY_DIR}/kalmir.pc.in @ONLY)
# From the .pc file's folder, LIBDIR/pkgconfig, up to the prefix.
# (Written as \${pcfiledir} into the install script, so that it stays a
# variable of the .pc file.)
set(KALMIR_PC_RELATIVE_PREFIX "\\\${pcfiledir}")
if(NOT IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  string(REGEX REPLACE "[^/]+" ".." kalmir_pc_up "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
  string(APPEND KALMIR_PC_RELATIVE_PREFIX "/${kalmir_pc_up}")
endif()
install(CODE "
  set(prefix \"${KALMIR_PC_RELATIVE_PREFIX}\")
  if(\"\${CMAKE_INSTALL_PREFIX}\" STREQUAL \"/usr\" OR IS_ABSOLUTE \"${CMAKE_INSTALL_LIBDIR}\")
    set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
  endif()
  file(READ \"${PROJECT_BINARY_DIR}/kalmir.pc.in\" pc)
  string(REPLACE \"@KALMIR_PC_PREFIX@\" \"\${prefix}\" pc \"\${pc}\")
  file(WRITE \"${PROJECT_BINARY_DIR}/pkgconfig/kalmir.pc\" \"\${pc}\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\"
       TYPE FILE FILES \"${PROJECT_BINARY_DIR}/pkgconfig/kalmir.pc\")"
  COMPONENT ${KALMIR_DEV_COMPONENT})

# gzip -n: no name or time in the header, so the same tree gives the same
# bytes. Also what Debian asks of manual pages and changelogs.
function(kalmir_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9 -n -c ${source} > ${output}
    DEPENDS ${source} VERBATIM)
endfunction()
set(KALMIR_GZIPPED "")

set(KALMIR_COMPONENTS ${KALMIR_DEV_COMPONENT})
if(BUILD_SHARED_LIBS)
  list(APPEND KALMIR_COMPONENTS ${KALMIR_RUNTIME_COMPONENT})
endif()
if(KALMIR_PROGRAMS)
  list(APPEND KALMIR_COMPONENTS ${KALMIR_PROGRAMS_COMPONENT})
  install(TARGETS VERTPROB FITKLASS RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    COMPONENT ${KALMIR_PROGRAMS_COMPONENT})
  foreach(page VERTPROB.1 FITKLASS.1)
    kalmir_gzip(${PROJECT_SOURCE_DIR}/man/${page} ${PROJECT_BINARY_DIR}/man/${page}.gz)
    list(APPEND KALMIR_GZIPPED ${PROJECT_BINARY_DIR}/man/${page}.gz)
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
      COMPONENT ${KALMIR_PROGRAMS_COMPONENT})
  endforeach()
endif()
if(TARGET kalmir_python)
  list(APPEND KALMIR_COMPONENTS python3-kalmir)
endif()
# The documents, where this is the project being built: a project that
# takes kalmir in as a subproject installs its own.
if(PROJECT_IS_TOP_LEVEL)
  set(KALMIR_DOCS_COMPONENT ${KALMIR_DEV_COMPONENT})
  if(KALMIR_PROGRAMS)
    set(KALMIR_DOCS_COMPONENT ${KALMIR_PROGRAMS_COMPONENT})
  endif()
  install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT ${KALMIR_DOCS_COMPONENT})
  if(NOT KALMIR_DEBIAN)
    install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT ${KALMIR_DOCS_COMPONENT})
  endif()
endif()
if(PROJECT_IS_TOP_LEVEL AND KALMIR_DEBIAN)
  kalmir_gzip(${PROJECT_SOURCE_DIR}/packaging/debian/changelog
    ${PROJECT_BINARY_DIR}/doc/changelog.Debian.gz)
  list(APPEND KALMIR_GZIPPED ${PROJECT_BINARY_DIR}/doc/changelog.Debian.gz)
  foreach(component IN LISTS KALMIR_COMPONENTS)
    install(FILES packaging/debian/copyright ${PROJECT_BINARY_DIR}/doc/changelog.Debian.gz
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${component} COMPONENT ${component})
  endforeach()
endif()
if(KALMIR_GZIPPED)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/doc ${PROJECT_BINARY_DIR}/man)
  add_custom_target(kalmir_gzipped_docs ALL DEPENDS ${KALMIR_GZIPPED})
endif()

# SPDX-License-Identifier: MIT
# The package as another project meets it (label consumer): installed, static
# (this build) and shared (the package preset's build), linked every way, as
# Debian packages, and the manual pages linted. Each install is a chain of
# fixtures, the consumers' builds and runs its checks; every consumer runs with
# the clock stopped, which shows the library seeded the state from the clock.
set(label consumer)
set(work ${PROJECT_BINARY_DIR}/consumer)
set(source ${PROJECT_SOURCE_DIR})
set(major ${PROJECT_VERSION_MAJOR})
set(cxx ${CMAKE_CXX_COMPILER} -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror)
set(stopped ${CMAKE_COMMAND} -E env STOPPED_CLOCK_SECONDS=${clock_second} LD_PRELOAD=$<TARGET_FILE:stopped_clock>)
set(same_files ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_LIST_DIR}/same_files.cmake)
set(output_is ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_SOURCE_DIR}/support/output_is.cmake)
set(fortran_compiler -DCMAKE_Fortran_COMPILER=gfortran)
if(CMAKE_C_COMPILER)
  list(APPEND fortran_compiler -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER})
endif()
file(WRITE ${work}-early-console.txt "early -42 0.5\r\npart, main\r\nlate\r\n")
# A leaf check of a chain: it needs the chain's last step, and nothing needs it.
function(kalmir_check chain step)
  add_test(NAME ${chain}.${step} COMMAND ${ARGN})
  set_tests_properties(${chain}.${step} PROPERTIES LABELS ${label} FIXTURES_REQUIRED "${${chain}_last}")
endfunction()
# A check that PROGRAM loads libkalmir.so.N (KIND shared), or no libkalmir.
function(kalmir_loads chain step program kind)
  kalmir_check(${chain} ${step}.${kind} readelf -d ${program})
  set(loads PASS_REGULAR_EXPRESSION "NEEDED.*\\[libkalmir\\.so\\.${major}\\]")
  if(NOT kind STREQUAL "shared")
    set(loads FAIL_REGULAR_EXPRESSION "NEEDED.*libkalmir")
  endif()
  set_tests_properties(${chain}.${step}.${kind} PROPERTIES ${loads})
endfunction()

# The consumers every install meets (docs/checks.md), KIND static or shared.
# Those whose namespace-scope objects draw or write before main link both
# ways: their own objects first (where initialisers of one priority would run
# the consumer's first) and the library first (a static one whole).
function(kalmir_consumers chain prefix libdir kind)
  set(run ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/${libdir})
  kalmir_consumer(${chain} find_package find_package ${prefix})
  kalmir_consumer(${chain} pkg_config pkg_config ${prefix})
  kalmir_loads(${chain} pkg_config ${CMAKE_CURRENT_BINARY_DIR}/consumers/${chain}.pkg_config/kalmir_consumer ${kind})
  set(library -L${prefix}/${libdir} -lkalmir)
  set(library_first -Wl,--no-as-needed ${library})
  if(kind STREQUAL "static")
    set(library_first -Wl,--whole-archive ${library} -Wl,--no-whole-archive)
  endif()
  foreach(early early_draw early_console)
    file(GLOB objects ${source}/tests/consumer/${early}/*.cpp)
    foreach(order consumer_first library_first)
      set(program ${work}/${chain}-${early}-${order})
      set(link ${objects} ${library})
      if(order STREQUAL "library_first")
        set(link ${library_first} ${objects})
      endif()
      kalmir_chain(${chain} ${early}.${order}.build ${cxx} -I${prefix}/include -ffp-contract=off ${link} -o ${program})
      if(early STREQUAL "early_draw")
        kalmir_check(${chain} ${early}.${order} ${run} ${stopped} ${program} ${clock_second})
      else()
        kalmir_check(${chain} ${early}.${order}.file ${run} ${output_is} ${program}.txt ${work}-early-console.txt ${program})
        kalmir_check(${chain} ${early}.${order}.pipe ${run} ${output_is} - ${work}-early-console.txt ${program})
      endif()
    endforeach()
  endforeach()
  if(CMAKE_C_COMPILER)
    kalmir_c_consumers(${chain} c_find_package ${prefix} ${libdir} ${kind})
    kalmir_c_consumers(${chain} c_pkg_config ${prefix} ${libdir} ${kind} -DKALMIR_PKG_CONFIG=flags)
  endif()
  set(${chain}_last ${${chain}_last} PARENT_SCOPE)
endfunction()
# The C and Fortran project (consumer/c) built with the C and Fortran
# compilers alone and its programs run; KIND static, shared or archive (the
# static library of a shared install, which the link names).
function(kalmir_c_consumers chain step prefix libdir kind)
  set(bin ${CMAKE_CURRENT_BINARY_DIR}/consumers/${chain}.${step})
  kalmir_chain(${chain} ${step} ${CMAKE_CTEST_COMMAND} --build-and-test ${source}/tests/consumer/c ${bin}
    --build-generator ${CMAKE_GENERATOR} --build-options -DCMAKE_BUILD_TYPE=Release ${fortran_compiler}
    -DCMAKE_PREFIX_PATH=${prefix} ${ARGN} --test-command ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/${libdir}
    ${CMAKE_CTEST_COMMAND} --output-on-failure)
  kalmir_loads(${chain} ${step} ${bin}/c_known_answers ${kind})
  set(${chain}_last ${${chain}_last} PARENT_SCOPE)
endfunction()
# The Python module of a folder, imported by the build's interpreter with
# nothing else on its path (its engine's 10,000th state from seed 1, and the
# shared state its load took from the stopped clock), and its pytest suite
# (mypy on the stub among it) on the module and stub there.
function(kalmir_python chain step folder)
  kalmir_check(${chain} ${step}.imports ${stopped} ${Python3_EXECUTABLE} -I
    ${CMAKE_CURRENT_LIST_DIR}/python_import.py ${folder})
  set_tests_properties(${chain}.${step}.imports PROPERTIES PASS_REGULAR_EXPRESSION "^1043618065 ${clock_second}\n")
  if(ARGN)
    kalmir_check(${chain} ${step}.pytest ${CMAKE_COMMAND} -E env PYTHONPATH=${folder} KALMIR_MODULE_DIR=${folder}
      PYTHONDONTWRITEBYTECODE=1 ${Python3_EXECUTABLE} -m pytest -q -p no:cacheprovider ${source}/python/tests)
  endif()
endfunction()

# --- The static install of this build: exactly the software, its pages and
# the licence; each header compiles alone; a C++17 consumer stops at the one
# #error naming the standard needed.
kalmir_chain(consumer clean ${CMAKE_COMMAND} -E rm -rf ${work})
set(chain_start consumer.clean)
set(chain consumer.static)
set(prefix ${work}/prefix)
set(libdir ${CMAKE_INSTALL_LIBDIR})
kalmir_chain(${chain} install ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${prefix})
string(TOLOWER "${CMAKE_BUILD_TYPE}" type)
file(GLOB_RECURSE docs RELATIVE ${source} CONFIGURE_DEPENDS ${source}/docs/*)
list(TRANSFORM docs REPLACE "^docs/" "share/doc/kalmir/")
list(TRANSFORM KALMIR_PUBLIC_HEADERS PREPEND include/kalmir/ OUTPUT_VARIABLE headers)
set(expected ${headers} include/kalmir/version.h include/kalmir.h bin/VERTPROB bin/FITKLASS ${libdir}/libkalmir.a
  ${libdir}/pkgconfig/kalmir.pc share/man/man1/VERTPROB.1.gz share/man/man1/FITKLASS.1.gz share/doc/kalmir/LICENSE ${docs})
foreach(file kalmirConfig kalmirConfigVersion kalmirTargets kalmirTargets-${type})
  list(APPEND expected ${libdir}/cmake/kalmir/${file}.cmake)
endforeach()
if(TARGET kalmir_python)
  set(python ${KALMIR_PYTHON_INSTALL_DIR})
  list(APPEND expected ${python}/$<TARGET_FILE_NAME:kalmir_python> ${python}/kalmir.pyi ${python}/kalmir-stubs/__init__.pyi)
endif()
list(JOIN expected "\n" expected)
file(GENERATE OUTPUT ${work}-installed.txt CONTENT "${expected}\n")
kalmir_check(${chain} files ${same_files} ${prefix} ${work}-installed.txt)
kalmir_check(${chain} version grep -qx "#define KALMIR_VERSION_STRING \"${PROJECT_VERSION}\"" ${prefix}/include/kalmir/version.h)
foreach(header IN LISTS headers ITEMS include/kalmir.h)
  string(REGEX REPLACE "^include/" "" header ${header})
  file(WRITE ${work}-headers/${header}.cpp "#include <${header}>\n")
  kalmir_check(${chain} alone.${header} ${cxx} -fsyntax-only -I${prefix}/include ${work}-headers/${header}.cpp)
endforeach()
if(CMAKE_C_COMPILER)
  foreach(standard c11 c17)
    kalmir_check(${chain} alone.kalmir.h.${standard} ${CMAKE_C_COMPILER} -std=${standard} -Wall -Wextra -Wpedantic
      -Werror -fsyntax-only -x c -I${prefix}/include ${work}-headers/kalmir.h.cpp)
  endforeach()
endif()
kalmir_check(${chain} cxx17 ${CMAKE_CXX_COMPILER} -std=c++17 -fsyntax-only -I${prefix}/include
  ${source}/tests/consumer/check.cpp)
set_tests_properties(${chain}.cxx17 PROPERTIES PASS_REGULAR_EXPRESSION "error: (#error )?\"kalmir needs C\\+\\+20 or later"
  FAIL_REGULAR_EXPRESSION "error:.*error:.*error:")
if(python)
  kalmir_python(${chain} python ${prefix}/${python} pytest)
endif()
# The library in a shared object of the consumer's own, which a static
# library allows only when it is position-independent.
kalmir_consumer(${chain} find_package.plugin find_package ${prefix} -DKALMIR_CONSUMER_PLUGIN=ON)
kalmir_check(${chain} find_package.plugin.runs ${CMAKE_CURRENT_BINARY_DIR}/consumers/${chain}.find_package.plugin/kalmir_consumer_plugin_user)
kalmir_consumers(${chain} ${prefix} ${libdir} static)
# A relative prefix, and the tree moved after its install: the .pc file finds
# the prefix from its own folder.
kalmir_chain(${chain} relative_install ${CMAKE_COMMAND} -E chdir ${work}
  ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix relative-prefix)
kalmir_chain(${chain} moved ${CMAKE_COMMAND} -E rename ${work}/relative-prefix ${work}/moved-prefix)
kalmir_consumer(${chain} pkg_config.moved pkg_config ${work}/moved-prefix)
# What only a Debian package needs stays out of a plain install.
kalmir_check(${chain} no_debian_files find ${prefix}/share -path */lintian/* -o -name copyright -o -name changelog.Debian.gz)
set_tests_properties(${chain}.no_debian_files PROPERTIES FAIL_REGULAR_EXPRESSION .)

# --- One ABI per extended format: with the library built KALMIR_SOFT_EXTENDED,
# a consumer of the other format does not link, the message naming the mark;
# a long double's uses give the same bytes with both formats, and the forms
# the software type refuses compile only with the hardware one.
set(soft ${chain}.soft)
kalmir_chain(${soft} configure ${CMAKE_COMMAND} -S ${source} -B ${work}/soft -G ${CMAKE_GENERATOR}
  -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER} -DCMAKE_BUILD_TYPE=Release -DKALMIR_SOFT_EXTENDED=ON
  -DKALMIR_PROGRAMS=OFF -DKALMIR_TOOLS=OFF)
set_tests_properties(${soft}.configure PROPERTIES FIXTURES_REQUIRED ${chain}.install)
kalmir_chain(${soft} build ${CMAKE_COMMAND} --build ${work}/soft)
kalmir_chain(${soft} install ${CMAKE_COMMAND} --install ${work}/soft --prefix ${work}/soft-prefix)
kalmir_consumer(${soft} pkg_config pkg_config ${work}/soft-prefix)
set(flags -ffp-contract=off -I${prefix}/include)
set(soft_flags -ffp-contract=off -DKALMIR_SOFT_EXTENDED -I${work}/soft-prefix/include)
kalmir_check(${soft} mismatch.software_consumer ${cxx} ${flags} -DKALMIR_SOFT_EXTENDED
  ${source}/tests/consumer/check.cpp -L${prefix}/${libdir} -lkalmir -o ${work}/mixed-software)
kalmir_check(${soft} mismatch.hardware_consumer ${cxx} -ffp-contract=off -I${work}/soft-prefix/include
  ${source}/tests/consumer/check.cpp -L${work}/soft-prefix/${libdir} -lkalmir -o ${work}/mixed-hardware)
set_tests_properties(${soft}.mismatch.software_consumer PROPERTIES
  PASS_REGULAR_EXPRESSION abi_mismatch_unless_library_has_software_extended_format)
set_tests_properties(${soft}.mismatch.hardware_consumer PROPERTIES
  PASS_REGULAR_EXPRESSION abi_mismatch_unless_library_has_hardware_extended_format)
set(uses ${source}/tests/consumer/soft_extended)
kalmir_chain(${soft} uses.hardware.build ${cxx} ${flags} ${uses}/uses.cpp -L${prefix}/${libdir} -lkalmir -o ${work}/uses-hardware)
kalmir_chain(${soft} uses.hardware ${output_is} ${work}/uses-hardware.txt ${work}/uses-hardware.txt ${work}/uses-hardware)
kalmir_chain(${soft} uses.software.build ${cxx} ${soft_flags} ${uses}/uses.cpp -L${work}/soft-prefix/${libdir}
  -lkalmir -o ${work}/uses-software)
kalmir_check(${soft} uses.software ${output_is} ${work}/uses-software.txt ${work}/uses-hardware.txt ${work}/uses-software)
foreach(form 1 2 3 4 5 6)
  kalmir_check(${soft} refused.${form}.hardware ${cxx} -fsyntax-only -DREFUSED_FORM=${form} ${flags} ${uses}/refused.cpp)
  kalmir_check(${soft} refused.${form}.software ${cxx} -fsyntax-only -DREFUSED_FORM=${form} ${soft_flags} ${uses}/refused.cpp)
  set_tests_properties(${soft}.refused.${form}.software PROPERTIES WILL_FAIL ON)
endforeach()
foreach(install prefix soft-prefix)
  kalmir_check(${soft} snippets.${install} ${source}/scripts/doc-snippets ${work}/snippets-${install}
    ${CMAKE_CXX_COMPILER} ${CMAKE_GENERATOR} ${work}/${install})
endforeach()

# --- The source tree taken in by add_subdirectory and FetchContent (the tests'
# packages hidden from it), static and shared, by a project that installs and
# exports its own targets.
foreach(way add_subdirectory fetch_content)
  foreach(kind static shared)
    set(chain consumer.${way}.${kind})
    set(options -DKALMIR_SOURCE_DIR=${source} -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
      -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON --no-warn-unused-cli)
    if(way STREQUAL "fetch_content")
      list(APPEND options -DKALMIR_BY_FETCHCONTENT=ON)
    endif()
    if(kind STREQUAL "shared")
      list(APPEND options -DBUILD_SHARED_LIBS=ON)
    endif()
    set(bin ${CMAKE_CURRENT_BINARY_DIR}/consumers/${chain}.build)
    kalmir_consumer(${chain} build add_subdirectory ${work}/none ${options})
    kalmir_loads(${chain} build ${bin}/kalmir_consumer ${kind})
    kalmir_chain(${chain} install ${CMAKE_COMMAND} --install ${bin} --prefix ${bin}-prefix)
    kalmir_check(${chain} exports ls ${bin}-prefix/lib/cmake/consumer/consumerTargets.cmake)
  endforeach()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/package_checks.cmake)

# --- The manual pages: mandoc's lint, and man's rendering without a warning.
foreach(page VERTPROB FITKLASS)
  add_test(NAME consumer.man.${page}.lint COMMAND mandoc -T lint -W warning ${source}/man/${page}.1)
  add_test(NAME consumer.man.${page}.renders COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80
    man --warnings -l ${source}/man/${page}.1)
  set_tests_properties(consumer.man.${page}.renders PROPERTIES PASS_REGULAR_EXPRESSION ${page}
    FAIL_REGULAR_EXPRESSION "warning")
  set_tests_properties(consumer.man.${page}.lint consumer.man.${page}.renders PROPERTIES LABELS consumer)
endforeach()
unset(chain_start)

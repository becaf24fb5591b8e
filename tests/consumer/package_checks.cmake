# SPDX-License-Identifier: MIT
# --- The package preset's shared build, its install, components and Debian
# packages (docs/checks.md). Part of consumer/checks.cmake.
set(chain consumer.shared)
set(shared ${work}/shared)
set(libdir lib/${CMAKE_LIBRARY_ARCHITECTURE})
set(deb_version ${PROJECT_VERSION}-1)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture OUTPUT_STRIP_TRAILING_WHITESPACE)
set(components kalmir libkalmir${major} libkalmir-dev)
if(TARGET kalmir_python)
  list(APPEND components python3-kalmir)
endif()
set(package ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH)
kalmir_chain(${chain} configure ${package} ${CMAKE_COMMAND} -S ${source} --preset package -B ${shared}
  -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER})
kalmir_chain(${chain} build ${CMAKE_COMMAND} --build ${shared})
set(library ${shared}/libkalmir.so.${PROJECT_VERSION})
kalmir_check(${chain} soname readelf -d ${library})
set_tests_properties(${chain}.soname PROPERTIES PASS_REGULAR_EXPRESSION "Library soname: \\[libkalmir\\.so\\.${major}\\]")
kalmir_check(${chain} exports ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_LIST_DIR}/exports.cmake ${library} ${source}/c/kalmir.h)
foreach(program VERTPROB FITKLASS)  # bound at start-up, as Debian builds
  kalmir_check(${chain} ${program}.now readelf -d ${shared}/bin/${program})
  set_tests_properties(${chain}.${program}.now PROPERTIES PASS_REGULAR_EXPRESSION "FLAGS.*NOW")
endforeach()
kalmir_chain(${chain} install ${CMAKE_COMMAND} --install ${shared} --prefix ${work}/shared-prefix)
kalmir_consumers(${chain} ${work}/shared-prefix ${libdir} shared)
kalmir_loads(${chain} find_package ${CMAKE_CURRENT_BINARY_DIR}/consumers/${chain}.find_package/kalmir_consumer shared)
if(CMAKE_C_COMPILER)
  kalmir_c_consumers(${chain} c_pkg_config_static ${work}/shared-prefix ${libdir} archive -DKALMIR_PKG_CONFIG=archive)
endif()

# Each component alone; together they are the whole install.
set(component_folders "")
foreach(component IN LISTS components)
  set(folder ${work}/component/${component})
  list(APPEND component_folders ${folder})
  kalmir_chain(${chain} component.${component} ${CMAKE_COMMAND} --install ${shared} --component ${component}
    --prefix ${folder})
  kalmir_check(${chain} component.${component}.debian_files
    ls ${folder}/share/doc/${component}/copyright ${folder}/share/doc/${component}/changelog.Debian.gz)
  kalmir_check(${chain} component.${component}.no_licence find ${folder}/share -path */lintian/* -o -path */doc/kalmir/LICENSE)
  set_tests_properties(${chain}.component.${component}.no_licence PROPERTIES FAIL_REGULAR_EXPRESSION .)
endforeach()
kalmir_check(${chain} components ${same_files} ${work}/shared-prefix ${component_folders})
kalmir_check(${chain} component.contents ls ${work}/component/kalmir/share/doc/kalmir/statistics.md
  ${work}/component/libkalmir${major}/${libdir}/libkalmir.so.${major} ${work}/component/libkalmir-dev/${libdir}/libkalmir.so)

# The packages, each its component's files under /usr, with its fields.
kalmir_chain(${chain} cpack ${package} cpack --config ${shared}/CPackConfig.cmake -B ${work}/package)
foreach(component IN LISTS components)
  set(deb ${work}/package/${component}_${deb_version}_${architecture}.deb)
  set(deb_${component} ${deb})
  kalmir_chain(${chain} deb.${component}.unpack dpkg-deb -x ${deb} ${work}/deb-${component})
  kalmir_check(${chain} deb.${component}.files ${same_files} ${work}/deb-${component}/usr ${work}/component/${component})
  foreach(field Maintainer Description Section Depends)
    kalmir_check(${chain} deb.${component}.${field} dpkg-deb -f ${deb} ${field})
    set_tests_properties(${chain}.deb.${component}.${field} PROPERTIES PASS_REGULAR_EXPRESSION "[^ \n]")
  endforeach()
endforeach()
set(depends
  "kalmir Depends libc6" "libkalmir${major} Depends libc6" "libkalmir-dev Depends ^libkalmir${major} \\(= ${deb_version}\\)\n$"
  "libkalmir${major} Multi-Arch ^same\n$" "libkalmir-dev Multi-Arch ^same\n$")
if(TARGET kalmir_python)  # the module carries the library: its Python and numpy, not libkalmir
  list(APPEND depends "python3-kalmir Depends python3 \\(>= .*python3 \\(<< .*python3-numpy.*libc6")
  kalmir_check(${chain} deb.python3-kalmir.not_libkalmir dpkg-deb -f ${deb_python3-kalmir} Depends)
  set_tests_properties(${chain}.deb.python3-kalmir.not_libkalmir PROPERTIES FAIL_REGULAR_EXPRESSION libkalmir)
endif()
foreach(entry IN LISTS depends)
  string(REPLACE " " ";" entry "${entry}")
  list(POP_FRONT entry component field)
  list(JOIN entry " " pattern)
  kalmir_check(${chain} deb.${component}.${field}.value dpkg-deb -f ${deb_${component}} ${field})
  set_tests_properties(${chain}.deb.${component}.${field}.value PROPERTIES PASS_REGULAR_EXPRESSION "${pattern}")
endforeach()
kalmir_check(${chain} deb.shlibs dpkg-deb -I ${deb_libkalmir${major}} shlibs)
set_tests_properties(${chain}.deb.shlibs PROPERTIES
  PASS_REGULAR_EXPRESSION "^libkalmir ${major} libkalmir${major} \\(>= ${deb_version}\\)\n$")
# The C interface from the unpacked libkalmir and libkalmir-dev, whose .pc
# file's prefix /usr is here the unpacked tree's.
if(CMAKE_C_COMPILER)
  set(unpacked ${work}/c-deb)
  kalmir_chain(${chain} deb.c.unpack dpkg-deb -x ${deb_libkalmir${major}} ${unpacked})
  kalmir_chain(${chain} deb.c.unpack_dev dpkg-deb -x ${deb_libkalmir-dev} ${unpacked})
  set(define -DPKG_CONFIG_ARGN=--define-variable=prefix=${unpacked}/usr -DKALMIR_PKG_CONFIG)
  kalmir_c_consumers(${chain} deb.c_pkg_config ${unpacked}/usr ${libdir} shared ${define}=flags)
  kalmir_c_consumers(${chain} deb.c_pkg_config_static ${unpacked}/usr ${libdir} archive ${define}=archive)
  kalmir_c_consumers(${chain} deb.c_find_package ${unpacked}/usr ${libdir} shared)
endif()
# The Python module from its component and from its package, and its stubs.
if(TARGET kalmir_python)
  set(python lib/python3/dist-packages)
  kalmir_python(${chain} python.component ${work}/component/python3-kalmir/${python})
  kalmir_python(${chain} python.deb ${work}/deb-python3-kalmir/usr/${python} pytest)
  kalmir_check(${chain} python.deb.stubs ls ${work}/deb-python3-kalmir/usr/${python}/kalmir.pyi
    ${work}/deb-python3-kalmir/usr/${python}/kalmir-stubs/__init__.pyi)
endif()

# Reproducible: the same tree, copied elsewhere with new file times, gives the
# same bytes (every time in the packages is the Debian changelog's date).
set(copy ${work}/copy)
kalmir_chain(${chain} copy.archive tar -C ${source} --exclude=./build --exclude=./.git -cf ${work}/copy.tar .)
kalmir_chain(${chain} copy.unpack ${CMAKE_COMMAND} -E make_directory ${copy}/source)
kalmir_chain(${chain} copy.touch tar -C ${copy}/source --touch -xf ${work}/copy.tar)
kalmir_chain(${chain} copy.configure ${package} ${CMAKE_COMMAND} -S ${copy}/source --preset package -B ${copy}/build
  -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER})
kalmir_chain(${chain} copy.build ${CMAKE_COMMAND} --build ${copy}/build)
kalmir_chain(${chain} copy.cpack ${package} cpack --config ${copy}/build/CPackConfig.cmake -B ${copy}/package)
foreach(component IN LISTS components)
  kalmir_check(${chain} copy.${component}.same_bytes cmp ${deb_${component}} ${copy}/package/${component}_${deb_version}_${architecture}.deb)
endforeach()

# The packages, as a distribution's reviewer reads them: lintian, the
# informational, experimental and pedantic tags shown, no error and no warning.
find_program(LINTIAN lintian)
if(LINTIAN)
  set(debs "")
  foreach(component IN LISTS components)
    list(APPEND debs ${deb_${component}})
  endforeach()
  add_test(NAME package.lintian COMMAND ${LINTIAN} -I -E --pedantic --fail-on error,warning ${debs})
  set_tests_properties(package.lintian PROPERTIES LABELS consumer FIXTURES_REQUIRED ${chain}.cpack)
endif()

# SPDX-License-Identifier: MIT
# Run by cpack after the packages are made (CPACK_POST_BUILD_SCRIPTS), for
# what CPack's DEB generator cannot say itself:
#
# - the shared library's package loses the postinst and postrm that CPack
#   writes to call ldconfig, which Debian runs by trigger instead (the
#   package's triggers file); lintian warns of the calls
#   (maintscript-calls-ldconfig);
# - the library packages are Multi-Arch: same, so that the libraries of
#   several architectures install side by side: their files are in the
#   multiarch directory or the same on every architecture.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name ${deb} NAME)
  if(NOT name MATCHES "^libkalmir(-dev|[0-9]+)_")
    continue()
  endif()
  set(tree ${deb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb --raw-extract ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  # CPack ends the control file with an empty line, which would start a
  # second paragraph.
  file(READ ${tree}/DEBIAN/control control)
  string(STRIP "${control}" control)
  file(WRITE ${tree}/DEBIAN/control "${control}\nMulti-Arch: same\n")
  execute_process(COMMAND dpkg-deb --root-owner-group --build ${tree} ${deb}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()

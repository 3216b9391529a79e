# SPDX-License-Identifier: MIT
# Run by CPack (CPACK_PRE_BUILD_SCRIPTS, see cmake/QalCPack.cmake) on the
# staging tree of each component before its Debian package is made: puts
# the machine-readable copyright file and a compressed changelog.Debian into
# /usr/share/doc/PACKAGE, and compresses the manual pages, as Debian's policy
# asks of every binary package; and lintian's override for libqaleh4-1.
set(_root ${CPACK_TEMPORARY_INSTALL_DIRECTORY})

file(READ ${CPACK_QAL_SOURCE_DIR}/LICENSE _licence)
# The licence's text as a paragraph of the copyright file: every line
# indented by one blank, empty lines as " .".
string(REGEX REPLACE "\n$" "" _licence "${_licence}")
string(REGEX REPLACE "\n\n" "\n.\n" _licence "${_licence}")
string(REGEX REPLACE "\n" "\n " _licence "${_licence}")
string(REGEX REPLACE "^MIT License\n .\n " "" _licence " ${_licence}")
string(REGEX REPLACE "^ Copyright[^\n]*\n .\n " "" _licence "${_licence}")

foreach(_comp IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${_comp} _upper)
  set(_pkg ${CPACK_DEBIAN_${_upper}_PACKAGE_NAME})
  set(_dir ${_root}/${_comp}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${_pkg})
  file(MAKE_DIRECTORY ${_dir})

  file(WRITE ${_dir}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: qaleh4
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}

Files: *
Copyright: 2026 the qaleh4 authors
License: Expat
Comment: The MIT License (SPDX-License-Identifier: MIT).

License: Expat
 ${_licence}
")

  file(WRITE ${_dir}/changelog.Debian
"${_pkg} (${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}) unstable; urgency=medium

  * Release ${CPACK_PACKAGE_VERSION}: see CHANGELOG.md in the sources.

 -- ${CPACK_PACKAGE_CONTACT}  ${CPACK_QAL_DATE}
")
  # -n: no name or time stamp in the header, so the archive is the same for
  # the same text.
  execute_process(COMMAND gzip -9nf ${_dir}/changelog.Debian COMMAND_ERROR_IS_FATAL ANY)

  # libqaleh4 needs nothing from the C library, so links none: lintian's
  # rule that every shared library links libc does not apply.  libqalcrc
  # links none either, and needs no library at all: lintian does not report
  # it, so it needs no override.
  if(_comp STREQUAL "runtime")
    set(_over ${_root}/${_comp}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides)
    file(MAKE_DIRECTORY ${_over})
    file(WRITE ${_over}/${_pkg}
"# libqaleh4 calls nothing of the C library (its only dependency is the core
# library libqalcore); the link adds no libc that would go unused.
${_pkg}: library-not-linked-against-libc [${CPACK_QAL_LIBDIR}/libqaleh4.so.${CPACK_PACKAGE_VERSION}]
")
  endif()

  file(GLOB_RECURSE _pages ${_root}/${_comp}${CPACK_PACKAGING_INSTALL_PREFIX}/share/man/*.[1-9])
  foreach(_page IN LISTS _pages)
    execute_process(COMMAND gzip -9nf ${_page} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endforeach()

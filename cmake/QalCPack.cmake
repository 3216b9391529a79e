# SPDX-License-Identifier: MIT
# Debian packages, made by CPack from the install components:
#   libqaleh4-1    runtime      the three shared libraries (qaleh4, its core
#                               library, and the CRC models' qalcrc)
#   libqaleh4-dev  development  headers, development links, static libraries,
#                               CMake package, pkg-config files
# qalcrc goes into the same two packages rather than packages of its own:
# it is built from the same sources at the same version and SONAME, its
# CMake target is in the same package (qaleh4::qalcrc), and the tool that
# depends on libqaleh4-1 is its command-line face.
#   qalcrc         qalcrc       the command-line tool and its manual page
# (The fourth, python3-qaleh4, is the Python module's project's:
# packaging/python3-qaleh4.cmake.)
# scripts/package builds a shared and a static tree, both configured for the
# prefix /usr, and runs CPack on the shared one with the static one's
# development component added (QALEH4_PACKAGE_STATIC_BUILD).
set(QALEH4_PACKAGE_STATIC_BUILD "" CACHE PATH
    "A static build whose libraries and CMake targets go into libqaleh4-dev as well")

include(${PROJECT_SOURCE_DIR}/packaging/deb-common.cmake)
set(CPACK_PACKAGE_NAME qaleh4)

set(CPACK_COMPONENTS_ALL runtime development)
if(QALEH4_BUILD_TOOLS)
  list(APPEND CPACK_COMPONENTS_ALL qalcrc)
endif()
if(QALEH4_PACKAGE_STATIC_BUILD)
  # The static tree first: what both trees install (header, CMake config,
  # .pc file) then comes from the shared one.  The third field of each entry
  # names a list of components, CPACK_COMPONENTS_<FIELD>.
  set(CPACK_INSTALL_CMAKE_PROJECTS
      "${QALEH4_PACKAGE_STATIC_BUILD};qaleh4;STATIC;/"
      "${PROJECT_BINARY_DIR};qaleh4;ALL;/")
  set(CPACK_COMPONENTS_STATIC development)
endif()

# The tool's dependency on the libraries in libqaleh4-1 is named below;
# dpkg-shlibdeps finds the libraries in the staging tree for the rest.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/Linux/DEB/qaleh4-${QALEH4_VERSION}-Linux/runtime/usr/${CMAKE_INSTALL_LIBDIR})
set(_qal_exact "(= ${QALEH4_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libqaleh4-1)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# A shlibs file (libqaleh4 1 libqaleh4-1 (>= VERSION)) for the packages that
# link the libraries, and the ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/libqaleh4-1/triggers)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "fast CRCs for the AVX2 generation of x86-64 - shared libraries
qaleh4 computes CRC16, the 3GPP CRC24a, CRC24b and CRC24c over bytes and
over bit strings, and generic CRCs of degree 8, 16, 24 and 32, with
carry-less multiplication on processors with AVX2; qalcrc computes every
parametrised CRC of width 1 to 64 and the catalogue of published CRCs by
name.
.
This package holds the shared libraries libqaleh4, libqalcore and
libqalcrc.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libqaleh4-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libqaleh4-1 ${_qal_exact}")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "fast CRCs for the AVX2 generation of x86-64 - development files
qaleh4 computes CRC16, the 3GPP CRC24a, CRC24b and CRC24c over bytes and
over bit strings, and generic CRCs of degree 8, 16, 24 and 32, with
carry-less multiplication on processors with AVX2; qalcrc computes every
parametrised CRC of width 1 to 64 and the catalogue of published CRCs by
name.
.
This package holds the headers, the static libraries, the CMake package
(find_package(qaleh4)) and the pkg-config files qaleh4 and qalcrc.")

set(CPACK_DEBIAN_QALCRC_PACKAGE_NAME qalcrc)
set(CPACK_DEBIAN_QALCRC_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_QALCRC_PACKAGE_DEPENDS "libqaleh4-1 ${_qal_exact}")
set(CPACK_COMPONENT_QALCRC_DESCRIPTION "CRC checksums of files on the command line, every published CRC by name
qalcrc prints the CRCs of files, strings or standard input: any CRC model
of width 1 to 64 by its catalogue name (CRC-32, CRC-32C, CRC-64/XZ,
CRC-16/MODBUS, ...) or by its parameters, the CRC16, CRC24a, CRC24b and
CRC24c of 3GPP, generic CRCs of degree 8 to 32 and the bit-exact CRCs of
TS 38.212, computed by the qaleh4 and qalcrc libraries.")

# libqaleh4-1's lintian override names the library's place.
set(CPACK_QAL_LIBDIR usr/${CMAKE_INSTALL_LIBDIR})

include(CPack)

# SPDX-License-Identifier: MIT
# What every Debian package of the project shares, included before
# include(CPack) by cmake/QalCPack.cmake (the library's three packages) and by
# packaging/python3-qaleh4.cmake (the Python module's): the maker, the
# version and release, the file names, and the copyright file and
# changelog.Debian that packaging/debian-docs.cmake writes into each.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_VENDOR "the qaleh4 authors")
set(CPACK_PACKAGE_CONTACT "the qaleh4 authors <qaleh4@example.org>")
set(CPACK_PACKAGE_VERSION ${QALEH4_VERSION})
# No CPACK_PACKAGE_DESCRIPTION_SUMMARY: CPack would put it above each
# component's description, whose first line is already the package's synopsis.
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_LIST_DIR}/../LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# What Debian asks of every package beyond the installed files: a copyright
# file and a compressed changelog in /usr/share/doc/PACKAGE, manual pages
# compressed.  Done on the staging tree, after the install and before the
# archives are made.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian-docs.cmake)
set(CPACK_QAL_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
string(TIMESTAMP CPACK_QAL_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)

# SPDX-License-Identifier: MIT
# What `cmake --install` adds beside the libraries and the header (their own
# install rules sit with their targets): the CMake package and the pkg-config
# file.  Both find everything relative to where they are installed, so a tree
# installed with `cmake --install <build> --prefix <anywhere>` works in place.
include(CMakePackageConfigHelpers)

set(QAL_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/qaleh4)

# The targets of this build's kind (QAL_EXPORT_FILE, see QalFlags.cmake); the
# package's config file, the same for both kinds, chooses between them.
install(EXPORT qaleh4Targets
  NAMESPACE qaleh4::
  FILE ${QAL_EXPORT_FILE}
  DESTINATION ${QAL_CMAKE_PACKAGE_DIR}
  COMPONENT development)

configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/qaleh4Config.cmake.in
  ${PROJECT_BINARY_DIR}/package/qaleh4Config.cmake
  INSTALL_DESTINATION ${QAL_CMAKE_PACKAGE_DIR})
# The year-based major number changes with incompatible releases, as the
# shared library's SONAME does.
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/package/qaleh4ConfigVersion.cmake
  VERSION ${QALEH4_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/package/qaleh4Config.cmake
  ${PROJECT_BINARY_DIR}/package/qaleh4ConfigVersion.cmake
  DESTINATION ${QAL_CMAKE_PACKAGE_DIR}
  COMPONENT development)

# pkg-config: the prefix is taken from the .pc file's own place
# (${pcfiledir}), unless the install folders were given as absolute paths.
# `pkg-config --static --libs` adds the core library after the CRC library,
# which a static link needs.  The header's define for the static library is
# in Cflags of a static build, which has nothing else; a shared build's .pc
# file (also the one where both are installed, as in the Debian packages)
# has it in Cflags.private, which only `pkg-config --static` gives.
set(QAL_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${QAL_PC_DIR}")
  set(QAL_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH _qal_up /x/${QAL_PC_DIR} /x)
  string(REGEX REPLACE "/$" "" _qal_up "${_qal_up}")
  set(QAL_PC_PREFIX "\${pcfiledir}/${_qal_up}")
endif()
foreach(_qal_dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${_qal_dir}}")
    set(QAL_PC_${_qal_dir} "${CMAKE_INSTALL_${_qal_dir}}")
  else()
    set(QAL_PC_${_qal_dir} "\${prefix}/${CMAKE_INSTALL_${_qal_dir}}")
  endif()
endforeach()
# The library of CRC models has its own module, qalcrc, the same way with
# its own define and no core library.
if(QAL_LIBRARY_TYPE STREQUAL "STATIC")
  set(QAL_PC_CFLAGS " -DQALEH4_STATIC")
  set(QAL_PC_CFLAGS_PRIVATE "")
  set(QAL_PC_CRC_CFLAGS " -DQALCRC_STATIC")
  set(QAL_PC_CRC_CFLAGS_PRIVATE "")
else()
  set(QAL_PC_CFLAGS "")
  set(QAL_PC_CFLAGS_PRIVATE "Cflags.private: -DQALEH4_STATIC")
  set(QAL_PC_CRC_CFLAGS "")
  set(QAL_PC_CRC_CFLAGS_PRIVATE "Cflags.private: -DQALCRC_STATIC")
endif()
foreach(_qal_pc qaleh4 qalcrc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${_qal_pc}.pc.in
    ${PROJECT_BINARY_DIR}/package/${_qal_pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/package/${_qal_pc}.pc DESTINATION ${QAL_PC_DIR}
    COMPONENT development)
endforeach()

# What `cmake --install` adds beside the libraries and the header (their own
# install rules sit with their targets): the CMake package and the pkg-config
# file.  Both find everything relative to where they are installed, so a tree
# installed with `cmake --install <build> --prefix <anywhere>` works in place.
include(CMakePackageConfigHelpers)

set(QAL_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/qaleh4)

install(EXPORT qaleh4Targets
  NAMESPACE qaleh4::
  DESTINATION ${QAL_CMAKE_PACKAGE_DIR})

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
  DESTINATION ${QAL_CMAKE_PACKAGE_DIR})

# pkg-config: the prefix is taken from the .pc file's own place
# (${pcfiledir}), unless the install folders were given as absolute paths.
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
configure_file(${PROJECT_SOURCE_DIR}/cmake/qaleh4.pc.in
  ${PROJECT_BINARY_DIR}/package/qaleh4.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/qaleh4.pc DESTINATION ${QAL_PC_DIR})

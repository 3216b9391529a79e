# SPDX-License-Identifier: MIT
# The test suite of the Windows build, run under wine64.

# GoogleTest, built from Debian's sources with the cross compiler.
set(QAL_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for the Windows build")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${QAL_GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# qal_windows_tests(TEST_DIR)
#   What the Windows build tests besides the common suite: the DLLs as the
#   loader sees them, and qalcrc.exe.  Also puts a copy of qaleh4.dll (and
#   of qalcrc.dll, which has no imports to bind) into
#   TEST_DIR, beside the test programs and the core library's test double:
#   the loader looks for a DLL's imports in the program's folder first, so
#   that copy binds to the double.
#   A static build has no DLL to copy or load: there only qalcrc.exe.
function(qal_windows_tests test_dir)
  if(QAL_LIBRARY_TYPE STREQUAL "STATIC")
    qal_windows_tool_test()
    return()
  endif()
  add_custom_command(OUTPUT ${test_dir}/qaleh4.dll
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:qaleh4> ${test_dir}/qaleh4.dll
    DEPENDS qaleh4
    COMMENT "Copying qaleh4.dll beside the tests")
  add_custom_target(qaleh4_test_copy ALL DEPENDS ${test_dir}/qaleh4.dll)
  # qalcrc.dll as well, for the C test of its header and the loader test.
  add_custom_command(OUTPUT ${test_dir}/qalcrc.dll
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:qalcrc_library> ${test_dir}/qalcrc.dll
    DEPENDS qalcrc_library
    COMMENT "Copying qalcrc.dll beside the tests")
  add_custom_target(qalcrc_test_copy ALL DEPENDS ${test_dir}/qalcrc.dll)

  # Beside the built qaleh4.dll and the real qalcore.dll; it loads the DLL at
  # run time and links neither.
  add_executable(test_loader_win test_loader_win.cpp)
  target_include_directories(test_loader_win PRIVATE ${PROJECT_SOURCE_DIR}/include)
  target_link_libraries(test_loader_win PRIVATE version GTest::gtest GTest::gtest_main)
  add_dependencies(test_loader_win qaleh4 qalcore qalcrc_library)
  gtest_discover_tests(test_loader_win DISCOVERY_TIMEOUT 120)
  qal_windows_tool_test()
endfunction()

function(qal_windows_tool_test)
  if(TARGET qalcrc)
    add_test(NAME qalcrc_windows
      COMMAND ${CMAKE_COMMAND} -DQALCRC=$<TARGET_FILE:qalcrc> "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
              -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/qalcrc_windows
              -P ${CMAKE_CURRENT_SOURCE_DIR}/test_qalcrc_win.cmake)
  endif()
endfunction()

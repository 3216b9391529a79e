# SPDX-License-Identifier: MIT
# The core library's test double, for the tests and the benchmarks.
#
# Test executables live in their own folder together with the double, which
# carries the real core library's name: the executable finds it beside itself
# first, and the CRC library, needing a library of that name, takes the one
# already loaded.  The CRC library itself is found in the build's library
# folder.  The double is a shared library in every build: a static CRC
# library takes it in the same way, the double coming first on the link line.
set(QAL_TEST_DIR ${PROJECT_BINARY_DIR}/tests)

add_library(qalcore_double SHARED ${PROJECT_SOURCE_DIR}/tests/support/core_double.cpp)
target_include_directories(qalcore_double PUBLIC
  ${PROJECT_SOURCE_DIR}/tests/support ${PROJECT_SOURCE_DIR}/core)
target_compile_definitions(qalcore_double PRIVATE QALCORE_BUILDING)
set_target_properties(qalcore_double PROPERTIES
  OUTPUT_NAME qalcore
  SOVERSION ${QALEH4_SOVERSION}
  LIBRARY_OUTPUT_DIRECTORY ${QAL_TEST_DIR}
  RUNTIME_OUTPUT_DIRECTORY ${QAL_TEST_DIR}
  ARCHIVE_OUTPUT_DIRECTORY ${QAL_TEST_DIR}/import)

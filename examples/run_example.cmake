# SPDX-License-Identifier: MIT
# Runs one example program and compares what it prints with its expected
# output (line endings aside, so that the Windows build compares alike).
#   cmake -DEXE=... -DEXPECTED=... [-DEMULATOR=a|b] -P run_example.cmake
string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} ${EXE}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ ${EXPECTED} want)
string(REPLACE "\r\n" "\n" out "${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} exited with ${rc}\n${out}${err}")
endif()
if(NOT out STREQUAL want)
  message(FATAL_ERROR "${EXE} printed\n${out}\nbut the expected output is\n${want}")
endif()
message(STATUS "output as expected:\n${out}")

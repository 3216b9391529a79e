# SPDX-License-Identifier: MIT
# qalcrc.exe under wine64: a known value, a file and standard input that are
# read as bytes (no text-mode translation of CR LF or Ctrl-Z) and give the
# same CRCs as the same bytes written in hex, and an input of more than one
# read chunk (256 KiB) whose chained CRCs equal one bit-stream call.
#   cmake -DQALCRC=exe -DEMULATOR=runner -DWORK_DIR=dir -P test_qalcrc_win.cmake

function(qalcrc out_var)
  cmake_parse_arguments(ARG "" "INPUT" "" ${ARGN})
  set(input)
  if(ARG_INPUT)
    set(input INPUT_FILE ${ARG_INPUT})
  endif()
  execute_process(COMMAND ${EMULATOR} ${QALCRC} ${ARG_UNPARSED_ARGUMENTS} ${input}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "qalcrc ${ARG_UNPARSED_ARGUMENTS}: exit ${rc}\n${out}${err}")
  endif()
  # Keep the CRC fields only: the input's name differs between the runs.
  string(REGEX MATCHALL "CRC[0-9a-c]+ 0x[0-9A-F]+" fields "${out}")
  set(${out_var} "${fields}" PARENT_SCOPE)
endfunction()

qalcrc(known --crc24a --string 123456789)
if(NOT known STREQUAL "CRC24a 0xCDE703")
  message(FATAL_ERROR "CRC24a of \"123456789\": got '${known}'")
endif()

# A file read by name and as standard input gives the four members' CRCs of
# the reference run (the remaining arguments); the reference's fields go to
# out_var.
function(same_as_reference out_var file)
  qalcrc(want ${ARGN})
  qalcrc(from_file --all ${file})
  qalcrc(from_stdin --all - INPUT ${file})
  list(LENGTH want n)
  if(NOT n EQUAL 4 OR NOT from_file STREQUAL want OR NOT from_stdin STREQUAL want)
    message(FATAL_ERROR "${ARGN}: '${want}'\nfile: '${from_file}'\nstdin: '${from_stdin}'")
  endif()
  set(${out_var} "${want}" PARENT_SCOPE)
endfunction()

# "1" CR LF "2" Ctrl-Z "3" LF LF CR
file(MAKE_DIRECTORY ${WORK_DIR})
string(ASCII 49 13 10 50 26 51 10 10 13 bytes)
file(WRITE ${WORK_DIR}/binary.bin "${bytes}")
same_as_reference(binary ${WORK_DIR}/binary.bin --all --hex "310D0A321A330A0A0D")

string(REPEAT "0123456789abcdef" 16385 long)  # 262160 bytes
file(WRITE ${WORK_DIR}/long.txt "${long}")
same_as_reference(one_call ${WORK_DIR}/long.txt --all --bits 2097280 ${WORK_DIR}/long.txt)
message(STATUS "qalcrc.exe: ${known}; file and stdin as bytes: ${binary}; over two chunks: ${one_call}")

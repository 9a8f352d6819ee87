# SPDX-License-Identifier: MIT
# A script one byte larger than the most the tool reads (blank lines only, so
# it would run if it were read) is refused with exit code 2 and no report.
#   cmake -DTOOL=... -DSCRIPT=path -DMAX_BYTES=n -P run_too_large.cmake
math(EXPR size "${MAX_BYTES} + 1")
string(REPEAT "\n" ${size} blank_lines)
file(WRITE "${SCRIPT}" "${blank_lines}")
execute_process(
  COMMAND ${TOOL} --script "${SCRIPT}"
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
file(REMOVE "${SCRIPT}")
if(NOT status EQUAL 2)
  message(FATAL_ERROR "expected exit code 2, got ${status}\nstderr:\n${errors}")
endif()
string(FIND "${errors}" "is larger than ${MAX_BYTES} bytes (16 MiB), the most a script may hold" found)
if(found EQUAL -1 OR NOT output STREQUAL "")
  message(FATAL_ERROR "expected the refusal and no report, got\nstdout:\n${output}\nstderr:\n${errors}")
endif()

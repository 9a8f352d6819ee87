# SPDX-License-Identifier: MIT
# Runs a program with no display in its environment and checks its exit code,
# the start of its standard output and a part of its standard error.
#   cmake -DPROGRAM=... "-DARGS=a;b" -DEXPECTED_STATUS=N [-DEXPECTED_OUTPUT_START=text]
#         [-DEXPECTED_ERROR=text] [-DOUTPUT_FILE=/dev/full] -P run_command.cmake
set(output_options OUTPUT_VARIABLE output)
if(DEFINED OUTPUT_FILE)
  set(output_options OUTPUT_FILE "${OUTPUT_FILE}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
          "${PROGRAM}" ${ARGS}
  ${output_options}
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 30)
set(problems)
if(NOT "${status}" STREQUAL "${EXPECTED_STATUS}")
  string(APPEND problems "exit code ${status}, wanted ${EXPECTED_STATUS}\n")
endif()
if(DEFINED EXPECTED_OUTPUT_START)
  string(LENGTH "${EXPECTED_OUTPUT_START}" length)
  string(SUBSTRING "${output}" 0 ${length} start)
  if(NOT start STREQUAL EXPECTED_OUTPUT_START)
    string(APPEND problems "standard output does not begin with \"${EXPECTED_OUTPUT_START}\"\n")
  endif()
endif()
if(DEFINED EXPECTED_ERROR)
  string(FIND "${errors}" "${EXPECTED_ERROR}" at)
  if(at EQUAL -1)
    string(APPEND problems "standard error does not say \"${EXPECTED_ERROR}\"\n")
  endif()
elseif(NOT errors STREQUAL "")
  string(APPEND problems "unexpected standard error\n")
endif()
if(problems)
  message(FATAL_ERROR "${PROGRAM} ${ARGS}:\n${problems}standard output:\n${output}\nstandard error:\n${errors}")
endif()

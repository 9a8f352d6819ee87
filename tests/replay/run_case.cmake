# SPDX-License-Identifier: MIT
# Runs glidebox-replay on one regression case and compares its report with the
# expected one byte for byte; on a mismatch shows the difference.
#   cmake -DTOOL=... -DSCRIPT=case.script -DEXPECTED=case.json -DACTUAL=out.json [-DARGS_FILE=case.args] -P run_case.cmake
set(extra_args)
if(DEFINED ARGS_FILE AND EXISTS "${ARGS_FILE}")
  file(STRINGS "${ARGS_FILE}" lines)
  foreach(line IN LISTS lines)
    separate_arguments(words UNIX_COMMAND "${line}")
    list(APPEND extra_args ${words})
  endforeach()
endif()

execute_process(
  COMMAND ${TOOL} --script "${SCRIPT}" ${extra_args}
  OUTPUT_FILE "${ACTUAL}"
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "glidebox-replay exited with ${status}:\n${errors}")
endif()

file(READ "${EXPECTED}" expected)
file(READ "${ACTUAL}" actual)
if(NOT expected STREQUAL actual)
  # The difference goes straight to the test's output, unformatted.
  find_program(DIFF diff)
  if(DIFF)
    execute_process(COMMAND "${DIFF}" -u "${EXPECTED}" "${ACTUAL}")
  else()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "expected:\n${expected}\nactual:\n${actual}")
  endif()
  message(FATAL_ERROR "The report differs from ${EXPECTED} (the new one is ${ACTUAL}).")
endif()

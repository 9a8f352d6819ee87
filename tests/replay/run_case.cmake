# SPDX-License-Identifier: MIT
# Runs glidebox-replay on one regression case and compares its report with the
# expected one byte for byte; on a mismatch shows the difference.
#   cmake -DTOOL=... -DSCRIPT=case.script -DEXPECTED=case.json -DACTUAL=out.json [-DARGS_FILE=case.args] -P run_case.cmake
include(${CMAKE_CURRENT_LIST_DIR}/case_args.cmake)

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

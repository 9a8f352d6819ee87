# SPDX-License-Identifier: MIT
# Runs glidebox-replay on input it must refuse and checks the exit code, the
# message on standard error and that no report was printed (or, with
# -DEXPECT_REPORT=1, that the report came before the failure).
#   cmake -DTOOL=... -DEXPECTED_STATUS=2 "-DEXPECTED_ERROR=text"
#         [-DSTDIN=file] "-DARGS=arg;arg" -P run_refused.cmake
set(input_args)
if(DEFINED STDIN)
  set(input_args INPUT_FILE "${STDIN}")
endif()

execute_process(
  COMMAND ${TOOL} ${ARGS}
  ${input_args}
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL EXPECTED_STATUS)
  message(FATAL_ERROR "expected exit code ${EXPECTED_STATUS}, got ${status}\nstdout:\n${output}\nstderr:\n${errors}")
endif()
string(FIND "${errors}" "${EXPECTED_ERROR}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "standard error lacks \"${EXPECTED_ERROR}\":\n${errors}")
endif()
if(EXPECT_REPORT)
  string(FIND "${output}" "\"ended\": " report)
  if(report EQUAL -1)
    message(FATAL_ERROR "expected the report on standard output, got:\n${output}")
  endif()
elseif(NOT output STREQUAL "")
  message(FATAL_ERROR "expected nothing on standard output, got:\n${output}")
endif()

# SPDX-License-Identifier: MIT
# Runs glidebox-replay --verify on a recording, optionally with one text of it
# replaced (a divergence planted) or cut after a line, and checks the exit code
# and what the tool says.
#   cmake -DTOOL=... -DRECORDING=file -DACTUAL=file [-DFROM=text -DTO=text]
#         [-DCUT_AFTER=text [-DTHEN=line]] -DEXPECTED_STATUS=1 "-DEXPECTED_OUTPUT=text" -P run_verify.cmake
# THEN is a line put after the cut.
file(READ "${RECORDING}" text)
if(DEFINED FROM)
  string(FIND "${text}" "${FROM}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the recording holds no \"${FROM}\" to replace")
  endif()
  string(REPLACE "${FROM}" "${TO}" text "${text}")
endif()
if(DEFINED CUT_AFTER)
  string(FIND "${text}" "${CUT_AFTER}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the recording holds no \"${CUT_AFTER}\" to cut after")
  endif()
  string(LENGTH "${CUT_AFTER}" length)
  math(EXPR end "${at} + ${length}")
  string(SUBSTRING "${text}" 0 ${end} text)
  string(APPEND text "\n")
  if(DEFINED THEN)
    string(APPEND text "${THEN}\n")
  endif()
endif()
file(WRITE "${ACTUAL}" "${text}")

execute_process(
  COMMAND ${TOOL} --verify "${ACTUAL}"
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL EXPECTED_STATUS)
  message(FATAL_ERROR "expected exit code ${EXPECTED_STATUS}, got ${status}\nstdout:\n${output}\nstderr:\n${errors}")
endif()
string(FIND "${output}${errors}" "${EXPECTED_OUTPUT}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "the tool does not say \"${EXPECTED_OUTPUT}\":\nstdout:\n${output}\nstderr:\n${errors}")
endif()

# SPDX-License-Identifier: MIT
# Runs glidebox-replay --verify on a recording, optionally with one text of it
# replaced (a divergence planted) or cut after a line, and checks the exit code
# and what the tool says.
#   cmake -DTOOL=... -DRECORDING=file -DACTUAL=file [-DFROM=text -DTO=text [-DFROM_TOO=text -DTO_TOO=text]]
#         [-DCUT_AFTER=text [-DTHEN=line]] -DEXPECTED_STATUS=1 "-DEXPECTED_OUTPUT=text"
#         ["-DEXPECTED_OUTPUT_TOO=text"] -P run_verify.cmake
# THEN is a line put after the cut.
file(READ "${RECORDING}" text)
foreach(pair "FROM;TO" "FROM_TOO;TO_TOO")
  list(GET pair 0 from)
  list(GET pair 1 to)
  if(DEFINED ${from})
    string(FIND "${text}" "${${from}}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the recording holds no \"${${from}}\" to replace")
    endif()
    string(REPLACE "${${from}}" "${${to}}" text "${text}")
  endif()
endforeach()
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
foreach(said EXPECTED_OUTPUT EXPECTED_OUTPUT_TOO)
  if(NOT DEFINED ${said})
    continue()
  endif()
  string(FIND "${output}${errors}" "${${said}}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the tool does not say \"${${said}}\":\nstdout:\n${output}\nstderr:\n${errors}")
  endif()
endforeach()

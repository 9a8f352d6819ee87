# Runs this build's cp932_conversions and the host build's and requires the
# same output, line for line (a Windows program's line ends are "\r\n").
#   cmake -DTOOL=emulator;tool -DHOST_TOOL=... -DOUT=prefix -P run_same_as_host.cmake
if(NOT EXISTS "${HOST_TOOL}")
  message(FATAL_ERROR "The host build has no ${HOST_TOOL}: build its cp932_conversions first")
endif()

# The standard output of the command after `side`, kept in ${OUT}.SIDE.txt too.
function(conversions_of side)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "The ${side} build's cp932_conversions exited with ${status}:\n${errors}")
  endif()
  string(REPLACE "\r\n" "\n" output "${output}")
  file(WRITE "${OUT}.${side}.txt" "${output}")
  set(${side} "${output}" PARENT_SCOPE)
endfunction()

conversions_of(this ${TOOL})
conversions_of(host ${HOST_TOOL})
if(NOT this STREQUAL host)
  message(FATAL_ERROR "The conversions differ: diff ${OUT}.host.txt ${OUT}.this.txt")
endif()
string(REGEX MATCHALL "\n" lines "${this}")
list(LENGTH lines count)
message(STATUS "${count} conversions, the same as the host build's")

# Runs one regression case with this build's glidebox-replay and with the host's
# (the Linux build), both with --png, and requires the same report byte for byte
# and the same picture pixel for pixel (the PNG encoders differ, so the files'
# compressed bytes may).
#   cmake -DTOOL=emulator;tool -DHOST_TOOL=... -DSCRIPT=case.script -DOUT=prefix
#         [-DARGS_FILE=case.args] -DIDENTIFY=identify -P run_same_as_host.cmake
include(${CMAKE_CURRENT_LIST_DIR}/case_args.cmake)

foreach(side this host)
  if(side STREQUAL "this")
    set(command ${TOOL})
  else()
    set(command "${HOST_TOOL}")
  endif()
  file(REMOVE "${OUT}.${side}.png")
  execute_process(
    COMMAND ${command} --script "${SCRIPT}" ${extra_args} --png "${OUT}.${side}.png"
    OUTPUT_FILE "${OUT}.${side}.json"
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${side} glidebox-replay exited with ${status}:\n${errors}")
  endif()
  file(READ "${OUT}.${side}.json" report_${side})
  execute_process(COMMAND "${IDENTIFY}" -format "%# %wx%h" "${OUT}.${side}.png"
                  OUTPUT_VARIABLE pixels_${side} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OUT}.${side}.png cannot be read as a picture")
  endif()
endforeach()
if(NOT report_this STREQUAL report_host)
  message(FATAL_ERROR "The reports differ: ${OUT}.this.json and ${OUT}.host.json")
endif()
if(NOT pixels_this STREQUAL pixels_host)
  message(FATAL_ERROR "The pictures differ: ${OUT}.this.png (${pixels_this}) and ${OUT}.host.png (${pixels_host})")
endif()

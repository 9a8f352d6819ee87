# SPDX-License-Identifier: MIT
# Runs glidebox-replay with --png and checks that the file is an 8-bit RGB PNG
# of 640 x 384 pixels.
#   cmake -DTOOL=... -DSCRIPT=... -DPNG=out.png -P run_png.cmake
file(REMOVE "${PNG}")
execute_process(
  COMMAND ${TOOL} --script "${SCRIPT}" --png "${PNG}"
  OUTPUT_QUIET
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "glidebox-replay exited with ${status}:\n${errors}")
endif()
if(NOT EXISTS "${PNG}")
  message(FATAL_ERROR "no picture was written to ${PNG}")
endif()
# Signature, IHDR length and name, width, height, bit depth 8, colour type 2 (RGB).
file(READ "${PNG}" head LIMIT 26 HEX)
set(expected "89504e470d0a1a0a0000000d49484452000002800000018008" "02")
string(CONCAT expected ${expected})
if(NOT head STREQUAL expected)
  message(FATAL_ERROR "${PNG} does not start as a 640 x 384 RGB PNG: ${head}")
endif()

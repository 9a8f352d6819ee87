# SPDX-License-Identifier: MIT
# The browser build: emscripten's compiler and C library, node to run the unit
# tests. C++ exceptions carry the program's end and its run-time errors, so
# they are turned on everywhere.
add_compile_options(-fexceptions)
# Link-time optimisation: the programs' code optimised as a whole, across the
# libraries, makes the download a fifth of a second shorter on a slow line.
add_compile_options(-flto)
add_link_options(-flto)
# The page's side hands strings over in memory from malloc.
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sEXPORTED_FUNCTIONS=_main,_malloc,_free)

# Unit tests run under node (emscripten's own setting lacks the flag node 20 needs).
find_program(GLIDEBOX_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${GLIDEBOX_NODE} --no-experimental-fetch)
if(NOT GLIDEBOX_GTEST_SOURCE)
  set(GLIDEBOX_GTEST_SOURCE /usr/src/googletest)  # Debian's googletest package
endif()

# Test programs see the real file system (temporary folders, the data beside
# the programs) and end with their exit code.
function(glidebox_web_test_options)
  foreach(library gtest gtest_main gmock gmock_main)
    target_link_options(${library} INTERFACE -sNODERAWFS=1 -sEXIT_RUNTIME=1)
  endforeach()
endfunction()

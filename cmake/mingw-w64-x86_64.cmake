# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix threads
# variant, for std::thread and friends). The programs are linked statically, so
# they need no DLL beyond the system's; the tests run under Wine.
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DGLIDEBOX_HOST_TOOLS=<native build>/glidebox-host-tools.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# CTest runs the test programs through Wine, in a Wine prefix of the build tree's
# own (made once by `wineboot -i`, see scripts/test.sh), with Wine's own
# messages off; a start that Wine fails silently is tried again.
find_program(GLIDEBOX_WINE NAMES wine)
if(GLIDEBOX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all
      ${CMAKE_CURRENT_LIST_DIR}/../tests/windows/run_under_wine.sh ${GLIDEBOX_WINE})
endif()
# Listing a test program's tests means starting it under Wine: do that when the
# tests run, not while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

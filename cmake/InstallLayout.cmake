# SPDX-License-Identifier: MIT
# Where the programs and their data are installed, and the same layout in the
# build tree: programs in <build>/${CMAKE_INSTALL_BINDIR}, data in
# <build>/${CMAKE_INSTALL_DATADIR}/glidebox. A program finds its data by a path
# relative to its own folder, computed here once, so the build tree, /usr/local
# and a distribution's layout (-DCMAKE_INSTALL_BINDIR=games
# -DCMAKE_INSTALL_DATADIR=share/games) all work.
include(GNUInstallDirs)

# The application ID names the desktop entry, the icons and the AppStream file.
# The project has no domain of its own, so the ID lies under the reserved
# top-level domain .example, which nobody can register. Never change it: desktops
# and software centres know the program by it.
set(GLIDEBOX_APP_ID example.glidebox.glidebox)

foreach(dir BINDIR DATADIR DATAROOTDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    message(FATAL_ERROR "CMAKE_INSTALL_${dir} must be relative to the install prefix "
                        "(the programs find their data relative to themselves): ${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()

set(GLIDEBOX_PROGRAMS_BUILD_DIR ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_BINDIR})
set(GLIDEBOX_DATA_BUILD_DIR ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_DATADIR}/glidebox)
set(GLIDEBOX_ICONS_BUILD_DIR ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${GLIDEBOX_PROGRAMS_BUILD_DIR})

file(RELATIVE_PATH GLIDEBOX_DATA_FROM_PROGRAMS ${GLIDEBOX_PROGRAMS_BUILD_DIR} ${GLIDEBOX_DATA_BUILD_DIR})
file(RELATIVE_PATH GLIDEBOX_ICONS_FROM_PROGRAMS ${GLIDEBOX_PROGRAMS_BUILD_DIR} ${GLIDEBOX_ICONS_BUILD_DIR})

# The version and the layout as C++ constants, in a header of their own each.
set(GLIDEBOX_COPYRIGHT_YEARS 2026)
set(GLIDEBOX_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/frame/install_layout.h.in ${GLIDEBOX_GENERATED_DIR}/frame/install_layout.h @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/frame/program_version.h.in ${GLIDEBOX_GENERATED_DIR}/frame/program_version.h @ONLY)
add_library(glidebox_build_info INTERFACE)
target_include_directories(glidebox_build_info INTERFACE ${GLIDEBOX_GENERATED_DIR})

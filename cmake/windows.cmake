# SPDX-License-Identifier: MIT
# The Windows build's settings (MinGW-w64): executables whose bytes follow
# from the sources alone. The linker writes no link time into their headers
# (the header's checksum then follows from the contents too), and a Release
# build is stripped as it is linked, since strip would stamp its own time.
add_link_options(-Wl,--no-insert-timestamp $<$<CONFIG:Release>:-s>)

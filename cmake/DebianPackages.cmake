# SPDX-License-Identifier: MIT
# The Debian packages, made by `cpack -G DEB` in a Release build configured for
# Debian's games layout (scripts/package.sh does all of it):
#   glidebox        the game, its data, desktop entry, icons, AppStream file and
#                   manual page (install component "game");
#   glidebox-tools  glidebox-replay and its manual page (component "tools").
#
# lintian (--pedantic) reports no error and no warning on either package; the
# package test fails on any. These infos remain, on purpose:
#   binary-has-unneeded-section .comment (each program): CPack strips with plain
#     `strip`, which keeps the compiler's version note, a few hundred bytes.
#   package-contains-documentation-outside-usr-share-doc (error_catalogue.txt):
#     it is not documentation but the data the game reads its error texts from.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glidebox)
set(CPACK_PACKAGE_VENDOR "The glidebox developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The glidebox developers <glidebox@glidebox.example>")
set(GLIDEBOX_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}" CACHE STRING
    "Maintainer field of the Debian packages: Name <address>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GLIDEBOX_PACKAGE_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE glidebox)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME glidebox)
# The game draws its texts in IPAmincho, found through fontconfig; Qt's own
# translations put the box buttons in the desktop's language.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-ipafont-mincho")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_COMPONENT_GAME_DESCRIPTION
"keyboard game: steer a ball between scrolling pillars
glidebox is a small single-player keyboard game for the desktop. A red ball
drifts through a maroon corridor while seven pairs of magenta pillars scroll
in from the right, each pair leaving a narrow gap at a random height. The
keys 8, 2, 4 and 6 (or the cursor keys) latch how the ball moves; touch a
wall or a pillar, or leave the field, and the round is over. The pace
quickens the longer the ball survives, and the score carries over from round
to round.

The game's texts are Japanese.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME glidebox-tools)
# The replay runs the game itself, with its data and font, from the game's package.
set(CPACK_COMPONENT_TOOLS_DEPENDS game)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
"replay tool for the glidebox game
glidebox-replay runs the real game of glidebox without a display, fed by a
script of timed key presses, close requests and answers, with virtual time,
and prints one JSON object that tells what happened: the scores, the game's
state, the text in the window and the message boxes. It can also write the
last picture as a PNG.

It is a tool for the game's developers: to reproduce a game exactly and to
check a change of behaviour against recorded reports.")

configure_file(${CMAKE_CURRENT_LIST_DIR}/DebianPackageCheck.cmake.in ${CMAKE_BINARY_DIR}/DebianPackageCheck.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/DebianPackageCheck.cmake)

include(CPack)

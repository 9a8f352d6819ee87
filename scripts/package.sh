#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages glidebox and glidebox-tools: a Release build of only
# the programs and their data (the CMake preset "package"), in Debian's games
# layout (/usr/games, /usr/share/games/glidebox) with Debian's build flags, then cpack.
#   scripts/package.sh [BUILD_DIR]     (default build/package)
# The packages land in BUILD_DIR: glidebox_VERSION_ARCH.deb and
# glidebox-tools_VERSION_ARCH.deb. A second run reuses the build.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build/package}"
"$here/scripts/install-deps.sh" package

# The optimisation and hardening flags of Debian's packages, all hardening on.
# They map the sources' folder to "." in the debugging data; the build folder
# is mapped too, so that the packages' bytes do not depend on where they are
# built. Every packed file has the date of the last commit (SOURCE_DATE_EPOCH,
# which cpack honours), so that two builds of one commit give the same packages.
cd "$here"
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(git -C "$here" log -1 --format=%ct 2>/dev/null || echo 315532800)"
fi
export SOURCE_DATE_EPOCH
mkdir -p "$build"
cppflags="$(dpkg-buildflags --get CPPFLAGS) -ffile-prefix-map=$(cd "$build" && pwd)=build"
cmake -S "$here" --preset package -B "$build" \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
rm -f "$build"/glidebox*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/glidebox*.deb

#!/usr/bin/env bash
# Builds glidebox for 64-bit Windows with MinGW-w64 and packs
# dist/glidebox-windows-x86_64.zip: glidebox.exe, glidebox-replay.exe,
# share/glidebox/error_catalogue.txt, the licence and a README for players.
#
# The built-in glyph table and the code page 932 table are made by a host build
# (build/host-tools, or the one whose glidebox-glyph-table and
# glidebox-host-tools.cmake GLIDEBOX_GLYPH_TABLE_TOOL and GLIDEBOX_HOST_TOOLS
# name). Further arguments go to the cross build's cmake (scripts/test.sh passes
# -DGLIDEBOX_HOST_REPLAY=... for the comparison with the Linux replays).
# GLIDEBOX_JOBS limits the parallel jobs (default: one per core).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
jobs="${GLIDEBOX_JOBS:-$(nproc)}"

tool="${GLIDEBOX_GLYPH_TABLE_TOOL:-}"
host_tools="${GLIDEBOX_HOST_TOOLS:-}"
if [ -z "$tool" ] || [ -z "$host_tools" ]; then
  host="$here/build/host-tools"
  cmake -S "$here" -B "$host" -DCMAKE_BUILD_TYPE=Release -DGLIDEBOX_WITH_QT=OFF -DGLIDEBOX_BENCHMARKS=OFF >/dev/null
  cmake --build "$host" -j"$jobs" --target glidebox-glyph-table cp932_table_generator cp932_conversions
  tool="${tool:-$host/bin/glidebox-glyph-table}"
  host_tools="${host_tools:-$host/glidebox-host-tools.cmake}"
fi

# The programs beside their data folder: glidebox.exe finds share/glidebox next to itself.
build="$here/build/windows"
cmake -S "$here" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_BINDIR=. -DCMAKE_INSTALL_DATADIR=share \
  -DGLIDEBOX_WITH_QT=OFF -DGLIDEBOX_WITH_FREETYPE=OFF -DGLIDEBOX_WITH_LIBPNG=OFF -DGLIDEBOX_BENCHMARKS=OFF \
  -DGLIDEBOX_GTEST_SOURCE=/usr/src/googletest -DGLIDEBOX_GLYPH_TABLE_TOOL="$tool" \
  -DGLIDEBOX_HOST_TOOLS="$host_tools" "$@" >/dev/null
cmake --build "$build" -j"$jobs"

stage="$build/dist/glidebox-windows-x86_64"
rm -rf "$stage"
mkdir -p "$stage/share/glidebox" "$here/dist"
cp "$build/glidebox.exe" "$build/glidebox-replay.exe" "$stage/"
x86_64-w64-mingw32-strip "$stage/glidebox.exe" "$stage/glidebox-replay.exe"
cp "$here/data/error_catalogue.txt" "$stage/share/glidebox/"
[ -f "$here/LICENSE" ] && cp "$here/LICENSE" "$stage/LICENSE.txt"
# Windows editors and Notepad read the README best with CR LF line ends.
sed 's/$/\r/' "$here/data/windows/README-windows.txt" >"$stage/README.txt"
zip="$here/dist/glidebox-windows-x86_64.zip"
rm -f "$zip"
(cd "$build/dist" && zip -qr -X "$zip" glidebox-windows-x86_64)
echo "build-windows: $zip"

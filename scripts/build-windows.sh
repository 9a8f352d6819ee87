#!/usr/bin/env bash
# Builds glidebox for 64-bit Windows with MinGW-w64 (the CMake preset "windows",
# in build/windows) and packs dist/glidebox-windows-x86_64.zip: glidebox.exe,
# glidebox-replay.exe, share/glidebox/error_catalogue.txt, the licence and a
# README for players.
#
# The built-in glyph table is made by the host tools' glidebox-glyph-table,
# which scripts/host-tools.sh builds (build/host, or the native build named by
# --host DIR); the tests compare the replays with the host tools' glidebox-replay.
#
#   scripts/build-windows.sh [--host DIR]
# GLIDEBOX_JOBS limits the parallel jobs (default: one per core).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
host=()
case "${1:-}" in
  "") ;;
  --host) [ $# -eq 2 ] || { echo "usage: scripts/build-windows.sh [--host DIR]" >&2; exit 2; }; host=(--host "$2") ;;
  *) echo "usage: scripts/build-windows.sh [--host DIR]" >&2; exit 2 ;;
esac
"$here/scripts/install-deps.sh" windows
host_tools="$("$here/scripts/host-tools.sh" "${host[@]}")"

# The programs beside their data folder: glidebox.exe finds share/glidebox next to itself.
build="$here/build/windows"
cmake -S "$here" --preset windows -DGLIDEBOX_HOST_TOOLS="$host_tools" >/dev/null
cmake --build "$build" -j"${GLIDEBOX_JOBS:-$(nproc)}"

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

#!/usr/bin/env bash
# Builds glidebox for 64-bit Windows with MinGW-w64 (the CMake preset "windows",
# in build/windows) and packs what a Windows player gets, from one folder
# (glidebox.exe, glidebox-replay.exe, share/glidebox/error_catalogue.txt, the
# licences and a README for players):
#   dist/glidebox-windows-x86_64.zip     unpack and play
#   dist/glidebox-setup-x86_64.exe       the installer (NSIS): per user, no
#                                        administrator rights, with uninstaller
#
# The same commit gives the same bytes: the executables carry no link time,
# and every file in the zip and the installer has the date of the last commit
# (SOURCE_DATE_EPOCH, unless it is set already), in a fixed order.
#
# The built-in glyph table is made by the host tools' glidebox-glyph-table,
# which scripts/host-tools.sh builds (build/host, or the native build named by
# --host DIR); the tests compare the replays with the host tools' glidebox-replay.
# Further arguments go to the cross build's cmake.
#
#   scripts/build-windows.sh [--host DIR] [CMAKE_ARGUMENTS...]
# GLIDEBOX_JOBS limits the parallel jobs (default: one per core);
# GLIDEBOX_WINDOWS_BUILD and GLIDEBOX_DIST name other build and output
# folders (default build/windows and dist).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
host=()
if [ "${1:-}" = --host ]; then
  [ $# -ge 2 ] || { echo "usage: scripts/build-windows.sh [--host DIR] [CMAKE_ARGUMENTS...]" >&2; exit 2; }
  host=(--host "$2")
  shift 2
fi
"$here/scripts/install-deps.sh" windows
host_tools="$("$here/scripts/host-tools.sh" "${host[@]}")"

# The programs beside their data folder: glidebox.exe finds share/glidebox next to itself.
build="${GLIDEBOX_WINDOWS_BUILD:-$here/build/windows}"
dist="${GLIDEBOX_DIST:-$here/dist}"
cmake -S "$here" --preset windows -B "$build" -DGLIDEBOX_HOST_TOOLS="$host_tools" "$@" >/dev/null
cmake --build "$build" -j"${GLIDEBOX_JOBS:-$(nproc)}"

# The date every packed file carries: the last commit's, else 1980-01-01 (the
# earliest a zip can hold) for sources outside git.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(git -C "$here" log -1 --format=%ct 2>/dev/null || echo 315532800)"
fi
export SOURCE_DATE_EPOCH
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"

name=glidebox-windows-x86_64
stage="$build/dist/$name"
rm -rf "$build/dist"
mkdir -p "$stage/share/glidebox" "$dist"
# Linked stripped (cmake/windows.cmake): copied as they are.
cp "$build/glidebox.exe" "$build/glidebox-replay.exe" "$stage/"
cp "$here/data/error_catalogue.txt" "$stage/share/glidebox/"
"$here/scripts/copy-licences.sh" windows "$stage"
# Windows editors and Notepad read the README best with CR LF line ends.
sed 's/$/\r/' "$here/data/windows/README-windows.txt" >"$stage/README.txt"
find "$stage" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +

# The zip: its entries in one order, dates in UTC, no owners or Unix times.
zip="$build/dist/$name.zip"
rm -f "$zip"
(cd "$build/dist" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X -@ "$zip")

# The installer: the same files, listed once for installing and once for
# removing (deepest first), and the licence page (MIT, then the glyph table's
# note and licence) as UTF-8 with a byte order mark, which makensis reads as such.
nsis="$build/dist/nsis"
mkdir -p "$nsis"
(
  cd "$stage"
  find . -type d | LC_ALL=C sort | while read -r folder; do
    folder="${folder#.}"
    printf 'SetOutPath "$INSTDIR%s"\n' "${folder//\//\\}"
    find ".$folder" -maxdepth 1 -type f | LC_ALL=C sort | while read -r file; do
      printf 'File "%s"\n' "$stage/${file#./}"
    done
  done
) >"$nsis/files.nsh"
(
  cd "$stage"
  find . -type f | LC_ALL=C sort | while read -r file; do
    file="${file#./}"
    printf 'Delete "$INSTDIR\\%s"\n' "${file//\//\\}"
  done
  find . -mindepth 1 -type d | LC_ALL=C sort -r | while read -r folder; do
    folder="${folder#./}"
    printf 'RMDir "$INSTDIR\\%s"\n' "${folder//\//\\}"
  done
) >"$nsis/remove.nsh"
{
  printf '\xef\xbb\xbf'
  cat "$stage/LICENSE.txt"
  printf '\r\n\r\n'
  cat "$stage/licences/built-in-glyph-table.txt"
  printf '\r\n\r\n'
  cat "$stage/licences/IPA_Font_License_Agreement_v1.0.txt"
} >"$nsis/licence-page.txt"
size_kb="$(find "$stage" -type f -printf '%s\n' | awk '{ s += $1 } END { print int(s / 1024) + 1 }')"
setup="$build/dist/glidebox-setup-x86_64.exe"
rm -f "$setup"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DFILES="$nsis/files.nsh" -DREMOVE="$nsis/remove.nsh" \
  -DSIZE_KB="$size_kb" -DLICENCE="$nsis/licence-page.txt" -DICON="$build/programs/glidebox.ico" \
  -DOUTFILE="$setup" "$here/data/windows/glidebox.nsi" >/dev/null
touch --date="@$SOURCE_DATE_EPOCH" "$zip" "$setup"
cp -p "$zip" "$setup" "$dist/"
echo "build-windows: $dist/$name.zip"
echo "build-windows: $dist/glidebox-setup-x86_64.exe"

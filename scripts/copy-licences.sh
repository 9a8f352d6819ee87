#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Puts the licence texts that go with a build of glidebox into DEST:
# LICENSE.txt (glidebox's MIT licence) and licences/: the IPA Font License
# Agreement v1.0 with the note on the built-in glyph table derived from
# IPAmincho, and the notices of the run-time linked into the programs, taken
# from the copyright files of the Debian packages the build used.
#
#   scripts/copy-licences.sh windows|web DEST
#
# windows: the MinGW-w64 run-time, every text with CR LF line ends (Notepad's);
# web: the Emscripten run-time.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -ne 2 ]; then
  echo "usage: scripts/copy-licences.sh windows|web DEST" >&2
  exit 2
fi
kind="$1"
dest="$2"
case "$kind" in
  windows) runtime=mingw-w64-runtime packages=(mingw-w64-x86-64-dev gcc-mingw-w64-x86-64-posix-runtime) ;;
  web) runtime=emscripten-runtime packages=(emscripten) ;;
  *) echo "copy-licences: unknown kind $kind (windows or web)" >&2; exit 2 ;;
esac

mkdir -p "$dest/licences"
cp "$here/LICENSE" "$dest/LICENSE.txt"
cp "$here/data/licences/IPA_Font_License_Agreement_v1.0.txt" "$here/data/licences/built-in-glyph-table.txt" \
  "$dest/licences/"
out="$dest/licences/$runtime.txt"
cat "$here/data/licences/$runtime.txt" >"$out"
for package in "${packages[@]}"; do
  copyright="/usr/share/doc/$package/copyright"
  if [ ! -f "$copyright" ]; then
    echo "copy-licences: $copyright is missing: is the package $package installed?" >&2
    exit 1
  fi
  version="$(dpkg-query -W -f='${Version}' "$package" 2>/dev/null || echo unknown)"
  printf '\n\n==== %s %s: %s ====\n\n' "$package" "$version" "$copyright" >>"$out"
  cat "$copyright" >>"$out"
done

if [ "$kind" = windows ]; then
  for file in "$dest/LICENSE.txt" "$dest"/licences/*.txt; do
    sed -i 's/\r*$/\r/' "$file"
  done
fi

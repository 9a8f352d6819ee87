#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Windows programs, the zip and the installer a second time, in a
# build folder of its own, and compares them byte for byte with those of the
# build under test:
#   reproducible_test.sh SOURCE_DIR BUILD_DIR HOST_TOOLS WORK_DIR
# (HOST_TOOLS: the glidebox-host-tools.cmake the build under test took, whose
# build makes the second build's glyph table too.)
# Exits 77 (skipped) when the build under test has not been packed yet
# (scripts/build-windows.sh packs it).
set -eu
source_dir="$1"
build="$2"
host="$(dirname "$3")"
work="$4/reproducible"
files="glidebox.exe glidebox-replay.exe glidebox-windows-x86_64.zip glidebox-setup-x86_64.exe"
for file in $files; do
  if [ ! -f "$build/dist/$file" ] && [ ! -f "$build/dist/glidebox-windows-x86_64/$file" ]; then
    echo "SKIPPED: $build/dist has no $file: scripts/build-windows.sh makes it"
    exit 77
  fi
done
rm -rf "$work"
mkdir -p "$work"
# The programs alone: the tests are no part of what is shipped.
if ! GLIDEBOX_WINDOWS_BUILD="$work/build" GLIDEBOX_DIST="$work/dist" \
  "$source_dir/scripts/build-windows.sh" --host "$host" -DGLIDEBOX_TESTS=OFF >"$work/build.log" 2>&1; then
  cat "$work/build.log"
  echo "FAILED: the second build failed"
  exit 1
fi
status=0
for file in $files; do
  first="$build/dist/$file"
  second="$work/build/dist/$file"
  if [ ! -f "$first" ]; then
    first="$build/dist/glidebox-windows-x86_64/$file"
    second="$work/build/dist/glidebox-windows-x86_64/$file"
  fi
  if cmp -s "$first" "$second"; then
    echo "the same bytes: $file ($(wc -c <"$first") bytes)"
  else
    echo "FAILED: $file differs between two builds of the same sources:"
    cmp -l "$first" "$second" | head -5
    status=1
  fi
done
[ "$status" -ne 0 ] || rm -rf "$work"
exit "$status"

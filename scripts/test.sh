#!/usr/bin/env bash
# The test command: builds and runs the stages named, or all but unit (which
# linux holds) in this order when none is named, as CI does:
#   unit     the unit tests of the test build (Debug with AddressSanitizer and
#            UndefinedBehaviorSanitizer, build/test): seconds once it is built
#   linux    every test of that build: unit, scenario (the replay regression
#            cases, the command lines), exhaustive, desktop (the real window
#            under Xvfb, on Wayland through weston, with a session manager) and
#            package (the Debian packages)
#   fuzz     the fuzz targets (clang's libFuzzer, build/fuzz): every kept input,
#            then 20 s of fuzzing each
#   windows  the Windows build (MinGW-w64, build/windows) and its tests under Wine
#   web      the browser build (emscripten, build/web) and its tests: the unit
#            tests under node, the game in headless chromium
# Each stage installs the Debian packages it needs that are missing (the set of
# the same name of scripts/install-deps.sh). The builds are the CMake presets
# of the same names (CMakePresets.json); the Windows and browser builds take
# their host tools from build/host (scripts/host-tools.sh).
#
#   scripts/test.sh [STAGE...] [-- CTEST_ARGUMENTS...]
#
# CTest arguments go to the ctest of every stage run: scripts/test.sh linux --
# -R '^replay\.' runs the replay tests alone (after the build). For backward
# compatibility the first argument that begins with "-" starts them too.
# GLIDEBOX_JOBS limits the parallel jobs (default: one per core).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
jobs="${GLIDEBOX_JOBS:-$(nproc)}"

usage() {
  echo "usage: scripts/test.sh [unit|linux|fuzz|windows|web ...] [-- CTEST_ARGUMENTS...]" >&2
  exit 2
}
stages=()
ctest_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    unit | linux | fuzz | windows | web) stages+=("$1"); shift ;;
    --) shift; ctest_args=("$@"); break ;;
    -*) ctest_args=("$@"); break ;;
    *) echo "scripts/test.sh: no stage \"$1\"" >&2; usage ;;
  esac
done
[ ${#stages[@]} -gt 0 ] || stages=(linux fuzz windows web)

test_build() {
  cmake --preset test >/dev/null
  cmake --build --preset test -j"$jobs"
}

run_stage() {
  # What the stage needs and is missing (scripts/install-deps.sh).
  "$here/scripts/install-deps.sh" "$1"
  case "$1" in
    unit)
      test_build
      ctest --preset unit -j"$jobs" "${ctest_args[@]}"
      ;;
    linux)
      test_build
      ctest --preset linux -j"$jobs" "${ctest_args[@]}"
      ;;
    fuzz)
      "$here/scripts/fuzz-build.sh"
      ctest --preset fuzz -j"$jobs" "${ctest_args[@]}"
      ;;
    windows)
      "$here/scripts/build-windows.sh"
      # The tests run in a Wine prefix of the build's own, made once, without
      # Mono and Gecko: nothing here needs them, and nobody is there to answer
      # their installers.
      prefix="$here/build/windows/wineprefix"
      [ -f "$prefix/system.reg" ] ||
        WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
      # The new prefix is whole on disk once its server has ended.
      WINEPREFIX="$prefix" wineserver -w
      # Under heavy load Wine now and then fails to start a program at all (no
      # output, nothing of ours ran): tests/windows/run_under_wine.sh, which
      # CTest starts the programs with, tries such a start again. The Wine
      # desktop test's own desktop (Xvfb, openbox) now and then does not come
      # up in time after the other tests: the preset gives a failed test one
      # more run, so a real failure still fails twice.
      ctest --preset windows -j"$jobs" "${ctest_args[@]}"
      ;;
    web)
      "$here/scripts/build-web.sh"
      ctest --preset web -j"$jobs" "${ctest_args[@]}"
      ;;
  esac
}

times=()
for stage in "${stages[@]}"; do
  start=$SECONDS
  run_stage "$stage"
  times+=("$stage $((SECONDS - start)) s")
done
echo "scripts/test.sh: passed: $(IFS=,; echo "${times[*]}" | sed 's/,/, /g')"

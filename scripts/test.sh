#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test (unit, scenario, replay regression, desktop end-to-end under Xvfb),
# then builds the fuzz targets (clang, libFuzzer) and runs each for a short time,
# then the Windows build (MinGW-w64) and its tests under Wine,
# then the browser version (its host tools from the first build) and its tests:
# the unit tests under node, the game in headless chromium.
# GLIDEBOX_JOBS limits the parallel jobs (default: one per core).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
build="$here/build/test"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DGLIDEBOX_SANITIZE=ON >/dev/null
cmake --build "$build" -j"${GLIDEBOX_JOBS:-$(nproc)}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure -j"${GLIDEBOX_JOBS:-$(nproc)}" "$@"
"$here/scripts/fuzz-build.sh"
ctest --test-dir "$here/build/fuzz" --output-on-failure -j"${GLIDEBOX_JOBS:-$(nproc)}" "$@"

# The Windows build (with the host tools and the replays of the build above),
# its tests under Wine in a Wine prefix of its own, made once.
GLIDEBOX_GLYPH_TABLE_TOOL="$build/bin/glidebox-glyph-table" GLIDEBOX_HOST_TOOLS="$build/glidebox-host-tools.cmake" \
  "$here/scripts/build-windows.sh" -DGLIDEBOX_HOST_REPLAY="$build/bin/glidebox-replay"
prefix="$here/build/windows/wineprefix"
# Without Mono and Gecko: nothing here needs them, and nobody is there to answer their installers.
[ -f "$prefix/system.reg" ] || WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
# The new prefix is whole on disk once its server has ended.
WINEPREFIX="$prefix" wineserver -w
# Under heavy load Wine now and then fails to start a program at all (no output,
# nothing of ours ran): tests/windows/run_under_wine.sh, which CTest starts the
# programs with, tries such a start again. The Wine desktop test's own desktop
# (Xvfb, openbox) now and then does not come up in time after the other tests;
# a test that fails gets one more run, so a real failure still fails twice.
ctest --test-dir "$here/build/windows" --output-on-failure --repeat until-pass:2 -j"${GLIDEBOX_JOBS:-$(nproc)}" "$@"

# The browser version (with the host tools of the build above) and its tests.
"$here/scripts/build-web.sh" --host "$build"
ctest --test-dir "$here/build/web" --output-on-failure -j"${GLIDEBOX_JOBS:-$(nproc)}" "$@"

#!/usr/bin/env bash
# Configures and builds the fuzz targets (clang, libFuzzer, ASan, UBSan, no Qt)
# in build/fuzz. Used by scripts/test.sh and scripts/fuzz.sh.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build/fuzz"
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIDEBOX_FUZZ=ON >/dev/null
cmake --build "$build" -j"${GLIDEBOX_JOBS:-$(nproc)}"

#!/usr/bin/env bash
# Configures and builds the fuzz targets (clang, libFuzzer, ASan, UBSan, no Qt)
# in build/fuzz: the CMake preset "fuzz". Used by scripts/test.sh and scripts/fuzz.sh.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"${GLIDEBOX_JOBS:-$(nproc)}"

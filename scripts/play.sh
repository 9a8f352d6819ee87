#!/usr/bin/env bash
# Builds glidebox (release) and starts the game in a desktop window.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=Release -DGLIDEBOX_BENCHMARKS=OFF >/dev/null
cmake --build "$here/build/release" -j"$(nproc)" --target glidebox
exec "$here/build/release/bin/glidebox"

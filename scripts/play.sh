#!/usr/bin/env bash
# Builds glidebox (the CMake preset "release": the programs, glidebox-replay
# among them, in build/release) and starts the game in a desktop window.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh" play
cmake -S "$here" --preset release >/dev/null
cmake --build "$here/build/release" -j"${GLIDEBOX_JOBS:-$(nproc)}"
exec "$here/build/release/bin/glidebox"

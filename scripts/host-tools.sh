#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the host tools that the cross builds (Windows, the browser) run at
# build time or compare their tests with: the code page 932 table generator,
# the glyph table's maker and glidebox-replay. They are built in build/host (a
# native Release build of nothing else, the CMake preset "host"), or in the
# native build named by --host DIR, configured from that preset when new. Prints
# the file that exports them, which a cross build takes as GLIDEBOX_HOST_TOOLS.
#
#   scripts/host-tools.sh [--host DIR]
# GLIDEBOX_JOBS limits the parallel jobs (default: one per core).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
host="$here/build/host"
case "${1:-}" in
  "") ;;
  --host) [ $# -eq 2 ] || { echo "usage: scripts/host-tools.sh [--host DIR]" >&2; exit 2; }; host="$2" ;;
  *) echo "usage: scripts/host-tools.sh [--host DIR]" >&2; exit 2 ;;
esac
host="$(mkdir -p "$host" && cd "$host" && pwd)"

# A new host build is configured for the tools alone; an existing one (another
# native build, say) keeps its own settings and is only brought up to date.
if [ ! -f "$host/CMakeCache.txt" ] || [ "$host" = "$here/build/host" ]; then
  cmake -S "$here" --preset host -B "$host" >/dev/null
elif [ ! -f "$host/glidebox-host-tools.cmake" ]; then
  cmake "$host" >/dev/null
fi
cmake --build "$host" -j"${GLIDEBOX_JOBS:-$(nproc)}" --target cp932_table_generator cp932_conversions glidebox-glyph-table glidebox-replay >&2
echo "$host/glidebox-host-tools.cmake"

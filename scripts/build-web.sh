#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds glidebox for the browser into dist/web/ (index.html, web_page.js,
# glidebox.js, glidebox.wasm: everything the page needs, nothing fetched from
# elsewhere; and the licence texts the page links, LICENSE.txt and licences/).
# The build needs host tools (the code page 932 table, the glyph table) from a
# native build: build/host, or the one named by --host DIR.
#
#   scripts/build-web.sh [--host DIR] [--build DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
host="$here/build/host"
build="$here/build/web"
while [ $# -gt 0 ]; do
  case "$1" in
    --host) host="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    *) echo "usage: scripts/build-web.sh [--host DIR] [--build DIR]" >&2; exit 2 ;;
  esac
done
"$here/scripts/install-deps.sh"
jobs="${GLIDEBOX_JOBS:-$(nproc)}"

# Debian's emscripten finds its node modules only here.
export NODE_PATH=/usr/share/nodejs

# A new host build is configured for the tools alone; an existing one (the test
# build, say) keeps its own settings and is only brought up to date.
if [ ! -f "$host/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$host" -DCMAKE_BUILD_TYPE=Release -DGLIDEBOX_WITH_QT=OFF -DGLIDEBOX_BENCHMARKS=OFF >/dev/null
elif [ ! -f "$host/glidebox-host-tools.cmake" ]; then
  cmake "$host" >/dev/null
fi
cmake --build "$host" -j"$jobs" --target cp932_table_generator cp932_conversions glidebox-glyph-table glidebox-replay

emcmake cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DGLIDEBOX_WITH_QT=OFF -DGLIDEBOX_BENCHMARKS=OFF -DGLIDEBOX_WITH_FREETYPE=OFF -DGLIDEBOX_WITH_LIBPNG=OFF \
  -DGLIDEBOX_HOST_TOOLS="$host/glidebox-host-tools.cmake" \
  -DGLIDEBOX_GLYPH_TABLE_TOOL="$host/bin/glidebox-glyph-table" >/dev/null
cmake --build "$build" -j"$jobs"

dist="$here/dist/web"
rm -rf "$dist"
mkdir -p "$dist"
cp "$build/web/"{index.html,web_page.js,glidebox.js,glidebox.wasm} "$dist/"
"$here/scripts/copy-licences.sh" web "$dist"
echo "glidebox for the browser: $dist (serve it with scripts/serve-web.sh)"

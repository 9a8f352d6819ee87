#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds glidebox for the browser into dist/web/ (index.html, web_page.js,
# glidebox.js, glidebox.wasm, the manifest, the icons and the service worker;
# web_recording.js, and glidebox-recorded.js and .wasm, which record and play
# games: everything the page needs, nothing fetched from elsewhere; the licence
# texts the page links, LICENSE.txt and licences/; and each file also as
# NAME.br and NAME.gz, for servers that send them compressed, as
# scripts/serve-web.sh does):
# the CMake preset "web" in build/web, or in --build DIR. Its host tools (the
# code page 932 table, the glyph table, the replay tool its tests compare with)
# come from scripts/host-tools.sh: build/host, or the native build named by
# --host DIR.
#
#   scripts/build-web.sh [--host DIR] [--build DIR]
# GLIDEBOX_JOBS limits the parallel jobs (default: one per core).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
host=()
build="$here/build/web"
while [ $# -gt 0 ]; do
  case "$1" in
    --host) host=(--host "$2"); shift 2 ;;
    --build) build="$2"; shift 2 ;;
    *) echo "usage: scripts/build-web.sh [--host DIR] [--build DIR]" >&2; exit 2 ;;
  esac
done
"$here/scripts/install-deps.sh" web
host_tools="$("$here/scripts/host-tools.sh" "${host[@]}")"

# Debian's emscripten finds its node modules only here.
export NODE_PATH=/usr/share/nodejs
cmake -S "$here" --preset web -B "$build" -DGLIDEBOX_HOST_TOOLS="$host_tools" >/dev/null
cmake --build "$build" -j"${GLIDEBOX_JOBS:-$(nproc)}"

dist="$here/dist/web"
rm -rf "$dist"
mkdir -p "$dist"
cp -R "$build/web/." "$dist/"
echo "glidebox for the browser: $dist (serve it with scripts/serve-web.sh)"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints the browser build's figures (tests/web/web_figures.mjs): the download
# raw, gzip- and brotli-compressed; the first title frame in headless chromium,
# cold and warm, unthrottled and on the DevTools protocol's Fast 3G and Slow 3G
# emulation (the median of LOADS loads each, default 5); the processor share of
# all of chromium's processes at the title and in a round's 20 ms phase, beside
# an empty page and a plain 20 ms timer loop. Build it first with
# scripts/build-web.sh; the page is served as scripts/serve-web.sh serves it.
#   scripts/measure-web.sh [LOADS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
tests="$here/build/web/tests/web"
if [ ! -f "$tests/node_modules/.package-lock.json" ] || [ ! -f "$here/dist/web/glidebox.wasm" ]; then
  echo "measure-web: run scripts/build-web.sh first" >&2
  exit 1
fi
node "$tests/web_figures.mjs" size --page "$here/dist/web"
node "$tests/web_figures.mjs" first-frame --page "$here/dist/web" --loads "${1:-5}"
node "$tests/web_figures.mjs" processor --page "$here/dist/web"

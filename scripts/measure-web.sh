#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints the browser build's figures: the download's size and the time to the
# first title frame in headless chromium (build it first with scripts/build-web.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
tests="$here/build/web/tests/web"
if [ ! -f "$tests/node_modules/.package-lock.json" ] || [ ! -f "$here/dist/web/glidebox.wasm" ]; then
  echo "measure-web: run scripts/build-web.sh first" >&2
  exit 1
fi
node "$tests/web_figures.mjs" size --page "$here/dist/web"
node "$tests/web_figures.mjs" first-frame --page "$here/dist/web" --loads "${1:-9}"

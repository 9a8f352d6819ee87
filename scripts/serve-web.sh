#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Serves dist/web/ on this machine only: open http://localhost:PORT/ (default
# 8000). Each file goes out compressed (its .br or .gz beside it) to a browser
# that takes it, with Cache-Control: no-cache and an ETag, so that a second
# load asks only whether the files changed (tests/web/page_server.mjs, which
# the browser tests serve the page with too). Any other static web server
# serves the folder as well, only uncompressed.
#   scripts/serve-web.sh [PORT]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
port="${1:-8000}"
if [ ! -f "$here/dist/web/index.html" ]; then
  echo "serve-web: dist/web/ is not built yet; run scripts/build-web.sh first" >&2
  exit 1
fi
command -v node >/dev/null || { echo "serve-web: node is missing (scripts/install-deps.sh web installs it)" >&2; exit 1; }
exec node "$here/tests/web/page_server.mjs" --page "$here/dist/web" --port "$port"

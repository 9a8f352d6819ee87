#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Serves dist/web/ on this machine only: open http://localhost:PORT/ (default 8000).
#   scripts/serve-web.sh [PORT]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
port="${1:-8000}"
if [ ! -f "$here/dist/web/index.html" ]; then
  echo "serve-web: dist/web/ is not built yet; run scripts/build-web.sh first" >&2
  exit 1
fi
echo "glidebox: open http://localhost:$port/ in your browser (Ctrl+C here stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$here/dist/web"

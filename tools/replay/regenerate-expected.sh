#!/usr/bin/env bash
# Rewrites the expected reports of the replay regression suite
# (tests/replay/cases/NAME.json) from what glidebox-replay prints now.
# Run it only after a deliberate change of behaviour, and read the diff before
# committing it:
#
#   tools/replay/regenerate-expected.sh [BUILD_DIR]
#
# BUILD_DIR is a configured build tree (default: build/test, the one
# scripts/test.sh uses); the tool is built there first.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$here/build/test}"
cmake --build "$build" --target glidebox-replay >/dev/null
tool="$build/bin/glidebox-replay"

for script in "$here"/tests/replay/cases/*.script; do
  base="${script%.script}"
  args=()
  if [ -f "$base.args" ]; then
    # One or more options per line, split on blanks.
    read -r -a args < <(tr '\n' ' ' < "$base.args")
  fi
  if ! "$tool" --script "$script" "${args[@]}" > "$base.json.new"; then
    rm -f "$base.json.new"
    echo "glidebox-replay failed on $script" >&2
    exit 1
  fi
  mv "$base.json.new" "$base.json"
  echo "wrote ${base#"$here"/}.json"
done
git -C "$here" diff --stat -- tests/replay/cases || true

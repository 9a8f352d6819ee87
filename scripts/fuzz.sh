#!/usr/bin/env bash
# Runs every fuzz target for SECONDS (default 60), all at once, one process each.
# The corpus grows in build/fuzz/fuzz/corpus/NAME; an input that crashes or breaks
# an invariant is written to tests/fuzz/regressions/NAME/, where the test suite
# replays it from then on: commit it with the fix.
#
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2; }
"$here/scripts/install-deps.sh" fuzz
"$here/scripts/fuzz-build.sh"
build="$here/build/fuzz"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

logs="$build/fuzz/logs"
mkdir -p "$logs"
pids=()
names=()
while read -r target; do
  [ -n "$target" ] || continue
  name="${target%_fuzz}"
  findings="$here/tests/fuzz/regressions/$name"
  mkdir -p "$findings" "$build/fuzz/corpus/$name"
  "$build/bin/$target" -max_total_time="$seconds" -timeout=30 -close_fd_mask=2 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$build/fuzz/corpus/$name" "$build/fuzz/seeds/$name" \
    >"$logs/$name.log" 2>&1 &
  pids+=("$!")
  names+=("$name")
done <"$build/fuzz/targets.txt"

status=0
for i in "${!pids[@]}"; do
  name="${names[$i]}"
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$name.log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$logs/$name.log")
    printf '%-16s %10s runs %8s execs/s  no finding\n' "$name" "$runs" "$rate"
  else
    status=1
    printf '%-16s FOUND a fault; the input is in tests/fuzz/regressions/%s/ (log: %s)\n' \
      "$name" "$name" "$logs/$name.log"
    grep -E 'invariant broken|ERROR:|SUMMARY:' "$logs/$name.log" | head -5 | sed 's/^/    /'
  fi
  # A folder with nothing found in it leaves no trace in the source tree.
  rmdir "$here/tests/fuzz/regressions/$name" 2>/dev/null || true
done
rmdir "$here/tests/fuzz/regressions" 2>/dev/null || true
exit "$status"

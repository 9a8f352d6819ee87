#!/bin/sh
# SPDX-License-Identifier: MIT
# run_under_wine.sh: a silent failure to start is tried again, with the
# standard input intact; a program that ran keeps its status and output.
set -u
runner="$(dirname "$0")/run_under_wine.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

# Fails silently until its third start, then reads a line and exits 4.
cat >"$work/starts_late" <<'PROGRAM'
#!/bin/sh
n=$(($(cat "$COUNT" 2>/dev/null || echo 0) + 1)); echo "$n" >"$COUNT"
[ "$n" -lt 3 ] && exit 1
read -r line; echo "read: $line"; exit 4
PROGRAM
chmod +x "$work/starts_late"

out="$(echo hello | COUNT="$work/late" "$runner" "$work/starts_late" 2>"$work/err")"
status=$?
[ "$status" -eq 4 ] || fail "a late start: exit status $status, not 4"
[ "$out" = "read: hello" ] || fail "a late start: output \"$out\""
[ "$(cat "$work/late")" -eq 3 ] || fail "a late start: $(cat "$work/late") starts, not 3"

echo 0 >"$work/ran"
out="$(COUNT="$work/ran" "$runner" sh -c 'echo "$(($(cat "$COUNT") + 1))" >"$COUNT"; echo out; echo err >&2; exit 3' \
  2>"$work/err")"
status=$?
[ "$status" -eq 3 ] || fail "a program that ran: exit status $status, not 3"
[ "$out" = "out" ] && [ "$(cat "$work/err")" = "err" ] || fail "a program that ran: output \"$out\", \"$(cat "$work/err")\""
[ "$(cat "$work/ran")" -eq 1 ] || fail "a program that ran and failed was started $(cat "$work/ran") times"

"$runner" sh -c 'exit 9' 2>"$work/err"
status=$?
[ "$status" -eq 9 ] || fail "a start that never happens: exit status $status, not 9"
[ "$(grep -c "started nothing" "$work/err")" -eq 2 ] || fail "a start that never happens: $(cat "$work/err")"
echo "run_under_wine.sh: passed"

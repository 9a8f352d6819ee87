#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a Windows program under Wine for CTest (listing a test program's tests,
# running a test):  run_under_wine.sh WINE PROGRAM.exe [ARGUMENT...]
#
# Under load Wine now and then fails to start a program at all: it exits with a
# non-zero status before the program has run, printing nothing. Such a start is
# tried again, up to three tries. A program that ran and failed has printed
# something (every test program does), so its status and output are passed on
# as they are; its standard input is only read by the try that runs it.
set -u
tries=3
work="$(mktemp -d "${TMPDIR:-/tmp}/glidebox-wine-run-XXXXXX")" || exit 1
trap 'rm -rf "$work"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
try=1
while :; do
  "$@" >"$work/out" 2>"$work/err"
  status=$?
  if [ "$status" -eq 0 ] || [ -s "$work/out" ] || [ -s "$work/err" ] || [ "$try" -ge "$tries" ]; then
    break
  fi
  echo "run_under_wine.sh: Wine started nothing (exit status $status), try $((try + 1)) of $tries" >&2
  try=$((try + 1))
  sleep 1
done
cat "$work/out"
cat "$work/err" >&2
exit "$status"

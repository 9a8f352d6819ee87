#!/bin/sh
# SPDX-License-Identifier: MIT
# The manual pages render without a warning, under the C locale (ASCII, as on a
# minimal system) and under a UTF-8 one.
#   manual_pages_test.sh PAGE...
# Skipped (77) without man (Debian's man-db).
command -v man >/dev/null || { echo "SKIPPED: man is not installed (Debian package man-db)"; exit 77; }
status=0
for page in "$@"; do
  for locale in C C.UTF-8; do
    said="$(LC_ALL=$locale MANWIDTH=80 man -l "$page" 2>&1 >/dev/null)"
    if [ -n "$said" ]; then
      echo "FAIL: $page under LC_ALL=$locale:" >&2
      echo "$said" | head -n 10 >&2
      status=1
    else
      echo "$page under LC_ALL=$locale: no warning"
    fi
  done
done
exit $status

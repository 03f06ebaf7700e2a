#!/usr/bin/env bash
# Every manual page formats without a warning under groff's man macros.
# Usage: manual_pages_test.sh PAGE...
set -uo pipefail
status=0
for page in "$@"; do
  warnings=$(groff -man -ww -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "$page:"; echo "$warnings"; status=1
  fi
done
exit $status

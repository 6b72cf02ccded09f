#!/usr/bin/env bash
# The manual pages pass mandoc's lint (style level included) and groff's warnings.
# Usage: manual_pages_test.sh PAGE...
set -uo pipefail
command -v mandoc >/dev/null || { echo "FAIL: mandoc is missing (package mandoc)"; exit 1; }
command -v groff >/dev/null || { echo "FAIL: groff is missing (package groff-base)"; exit 1; }
status=0
for page in "$@"; do
    mandoc -Tlint -W style "$page" || status=1
    if [ -n "$(groff -ww -z -man "$page" 2>&1)" ]; then
        groff -ww -z -man "$page"
        status=1
    fi
done
[ $status -eq 0 ] && echo "PASS: $# pages without a remark"
exit $status

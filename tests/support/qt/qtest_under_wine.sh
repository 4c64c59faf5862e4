#!/usr/bin/env bash
# Runs a Qt Test program under wine and prints its report. A Windows program without a console gives Qt Test's
# report to the debugger, which wine drops; so the report goes to a file, printed when the program has ended.
#   qtest_under_wine.sh PROGRAM [ARGUMENT...]
set -u
program="$1"
shift
report="$(mktemp "${TMPDIR:-/tmp}/qtest-report.XXXXXX")"
trap 'rm -f "$report"' EXIT
"$(dirname "$0")/../../../scripts/wine.sh" "$program" -o "Z:${report//\//\\},txt" "$@" </dev/null
status=$?
cat "$report"
exit "$status"

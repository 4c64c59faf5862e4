#!/usr/bin/env bash
# Configures and builds one build folder and runs all of its CTest entries; any failure is the script's.
#   run-suite.sh BUILD_FOLDER CMAKE_OPTION...
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$1"
shift
jobs="$(nproc)"
cmake -S . -B "$dir" -G Ninja "$@"
cmake --build "$dir" -j "$jobs"
status=0
ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 || status=$?
# What was skipped, and why, in the words of the test that skipped (Qt Test, GoogleTest and the end-to-end scripts
# each say it their way): CTest itself names neither for a case inside a suite.
awk '/^[0-9]+\/[0-9]+ Testing: / { test = $3 }
    /^SKIP   : / { sub(/^SKIP   : /, ""); print "skipped in " test ": " $0 }
    /: Skipped$/ { if ((getline reason) > 0) print "skipped in " test ": " reason }
    /^SKIP: / { sub(/^SKIP: /, ""); print "skipped in " test ": " $0 }' "$dir/Testing/Temporary/LastTest.log"
exit "$status"

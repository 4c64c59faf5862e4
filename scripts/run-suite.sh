#!/usr/bin/env bash
# Configures and builds one build folder and runs all of its CTest entries; any failure is the script's. With
# --build it only configures and builds, with --test it only runs the entries of a folder built before.
#   run-suite.sh [--build | --test] BUILD_FOLDER [CMAKE_OPTION...]
set -euo pipefail
cd "$(dirname "$0")/.."
mode=all
if [[ "$1" == --build || "$1" == --test ]]; then
    mode="${1#--}"
    shift
fi
dir="$1"
shift
jobs="$(nproc)"
if [[ "$mode" != test ]]; then
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
fi
[[ "$mode" == build ]] && exit 0
status=0
ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 || status=$?
# What was skipped, and why, in the words of the test that skipped (Qt Test, GoogleTest and the end-to-end scripts
# each say it their way): CTest itself names neither for a case inside a suite.
awk '/^[0-9]+\/[0-9]+ Testing: / { test = $3 }
    /^SKIP   : / { sub(/^SKIP   : /, ""); print "skipped in " test ": " $0 }
    /: Skipped$/ { if ((getline reason) > 0) print "skipped in " test ": " reason }
    /^SKIP: / { sub(/^SKIP: /, ""); print "skipped in " test ": " $0 }' "$dir/Testing/Temporary/LastTest.log"
exit "$status"

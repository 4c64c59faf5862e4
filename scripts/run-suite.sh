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
ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600

#!/usr/bin/env bash
# Installs what is missing and builds Kettwerk (release). The window follows; until then this builds the engine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKETTWERK_TESTS=OFF -DKETTWERK_BENCH=OFF
cmake --build build/release

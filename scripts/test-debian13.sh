#!/usr/bin/env bash
# The test command's Debian 13 stage, run on Debian 13 (inside the cached root, see in-debian13.sh): the release
# build with every CTest entry, the end-to-end tests included.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --test
echo "== Debian 13: release build"
scripts/run-suite.sh build/debian13-release -DCMAKE_BUILD_TYPE=Release -DKETTWERK_GUI=ON -DKETTWERK_TESTS=ON \
    -DKETTWERK_WERROR=ON

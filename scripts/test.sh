#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: a release build, a build under AddressSanitizer
# and UndefinedBehaviorSanitizer, the Windows program with its suites, zip and installer under wine (Qt for
# Windows is built once and kept in a cache outside the clone), and the Debian package, checked and installed
# into a clean Debian root. Any failure ends the script with a non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --test
jobs="$(nproc)"

run_suite() {
    local dir="$1"
    shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

echo "== release build"
run_suite build/test-release -DCMAKE_BUILD_TYPE=Release -DKETTWERK_GUI=ON -DKETTWERK_TESTS=ON -DKETTWERK_WERROR=ON
echo "== formatting (.clang-format)"
cmake --build build/test-release --target check-format
echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build/test-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKETTWERK_SANITIZE=ON -DKETTWERK_GUI=ON -DKETTWERK_TESTS=ON -DKETTWERK_BENCH=OFF \
        -DKETTWERK_WERROR=ON
echo "== the Windows program (mingw-w64, Qt for Windows from the cache), its suites, installer and zip under wine"
scripts/test-windows.sh
echo "== Debian package (lintian, desktop entry, AppStream, install into a clean Debian 12 root)"
deb="$(scripts/package.sh | tail -n 1)"
scripts/check-package.sh "$deb"

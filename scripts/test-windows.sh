#!/usr/bin/env bash
# Cross-compiles the engine and its tests for Windows (mingw-w64) and runs them under wine.
# Called by test.sh. Wine stays fast and cannot hang here: one prefix inside the build folder, made once with a
# single process, one persistent wineserver for the whole run, warmed before CTest starts, and shut down after.
set -euo pipefail
cd "$(dirname "$0")/.."

dir="$PWD/build/test-windows"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DKETTWERK_GUI=OFF -DKETTWERK_BENCH=OFF -DKETTWERK_TESTS=ON
cmake --build "$dir" -j "$(nproc)"

export WINEPREFIX="$dir/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
export TMPDIR="$dir/tmp"
mkdir -p "$TMPDIR"
small_disk="$dir/small-disk"
cleanup() {
    "$wineserver" -k 2>/dev/null && "$wineserver" -w 2>/dev/null || true
    mountpoint -q "$small_disk" 2>/dev/null && umount "$small_disk" || true
}
trap cleanup EXIT

# The persistent server first, so that making the prefix and every test use the same one.
mkdir -p "$WINEPREFIX"
"$wineserver" -k 2>/dev/null || true  # one left over from an interrupted run
"$wineserver" -w 2>/dev/null || true
"$wineserver" -p </dev/null >/dev/null 2>&1
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    "$wine" wineboot -i </dev/null >/dev/null 2>&1
fi
"$wine" wineboot </dev/null >/dev/null 2>&1

# A file system of 1 MiB for the full-disk test, where mounting is allowed; wine sees / as drive Z:.
mkdir -p "$small_disk"
if mount -t tmpfs -o size=1m kettwerk-small-disk "$small_disk" 2>/dev/null; then
    export KETTWERK_SMALL_DISK="Z:${small_disk//\//\\}"
else
    echo "note: no small tmpfs could be mounted; the Windows full-disk test will say it is skipped"
fi

ctest --test-dir "$dir" --output-on-failure --timeout 300 </dev/null

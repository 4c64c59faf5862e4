#!/usr/bin/env bash
# Builds the Windows program with its tests (Qt for Windows from build-qt-windows.sh's cache) and runs them under
# wine: the engine's suites, the window's and the shell's on the offscreen platform, then the portable folder, the
# zip and the installer (package-windows.sh), the real kettwerk.exe on a private X server with a window manager,
# and the installer's silent install and uninstall. Called by test.sh after the Linux build, whose drag source
# the end-to-end run uses; run alone, it builds that drag source itself.
# Wine stays fast and cannot hang here: one prefix inside the build folder, made once with a single process, one
# persistent wineserver for the whole run, warmed before CTest starts, and shut down after.
#   test-windows.sh [BUILD-FOLDER]   (default build/test-windows)
set -euo pipefail
cd "$(dirname "$0")/.."

qt="$(scripts/build-qt-windows.sh | tail -n 1)"
source scripts/cache-lib.sh
use_cached "$qt"
dir="$PWD/${1:-build/test-windows}"
drag_source="${KETTWERK_DRAG_SOURCE:-$PWD/build/test-release/tests/e2e/drag_source}"
if [[ ! -x "$drag_source" ]]; then
    # The drag helper is a Linux X client, as a file manager is; made here when the Linux build has not run.
    scripts/install-deps.sh --test >&2
    cmake -S . -B build/test-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKETTWERK_GUI=ON -DKETTWERK_TESTS=ON >&2
    cmake --build build/test-release --target drag_source >&2
    drag_source="$PWD/build/test-release/tests/e2e/drag_source"
fi
scripts/build-windows.sh "$dir" "$qt" -DKETTWERK_TESTS=ON -DKETTWERK_WERROR=ON

source scripts/wine-env.sh "$dir/wineprefix" "$qt"
export TMPDIR="$dir/tmp"
mkdir -p "$TMPDIR"
small_disk="$dir/small-disk"
cleanup() {
    wine_stop
    mountpoint -q "$small_disk" 2>/dev/null && umount "$small_disk" || true
}
trap cleanup EXIT
wine_start

# A file system of 1 MiB for the full-disk test, where mounting is allowed; wine sees / as drive Z:.
mkdir -p "$small_disk"
if mount -t tmpfs -o size=1m kettwerk-small-disk "$small_disk" 2>/dev/null; then
    export KETTWERK_SMALL_DISK="$(windows_path "$small_disk")"
else
    echo "note: no small tmpfs could be mounted; the Windows full-disk test will say it is skipped"
fi

echo "== Windows suites under wine"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 300 </dev/null

echo "== Windows portable folder, zip and installer"
setup="$(scripts/package-windows.sh "$dir" "$qt" | tail -n 1)"

# The suites' wineserver is done; the end-to-end runs bring prefixes of their own.
wine_stop
echo "== the Windows program under wine, on a private X server"
bash tests/e2e/in_own_session.sh tests/e2e/windows/test_windows_e2e.sh "$dir/package/Kettwerk" "$qt" "$drag_source" "$dir/artifacts"
echo "== a held join under wine: the end of the session, a second close, Escape"
bash tests/e2e/in_own_session.sh tests/e2e/windows/test_held_join_e2e.sh "$dir/package/Kettwerk" "$qt" \
    "$dir/tests/end_session.exe"
echo "== the installer under wine: silent install, start, uninstall"
bash tests/e2e/in_own_session.sh tests/e2e/windows/test_installer_e2e.sh "$setup" "$qt"

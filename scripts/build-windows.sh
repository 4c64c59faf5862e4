#!/usr/bin/env bash
# Configures and builds the Windows program with mingw-w64 against Qt for Windows.
#   build-windows.sh BUILD-FOLDER QT-FOLDER [CMAKE-OPTION...]
# QT-FOLDER is what build-qt-windows.sh printed. Qt's toolchain file finds Qt and hands on to the project's, which
# names the compilers.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$1" qt="$2"
shift 2
# A toolchain is fixed when a build folder is first configured: one made with another Qt (an older cache entry,
# since removed) is made anew.
toolchain="$qt/lib/cmake/Qt6/qt.toolchain.cmake"
if [[ -f "$dir/CMakeCache.txt" && "$(cat "$dir/qt-folder" 2>/dev/null)" != "$qt" ]]; then
    rm -rf "$dir"
fi
mkdir -p "$dir"
echo "$qt" >"$dir/qt-folder"
cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DKETTWERK_GUI=ON -DKETTWERK_BENCH=ON "$@"
cmake --build "$dir" -j "$(nproc)"

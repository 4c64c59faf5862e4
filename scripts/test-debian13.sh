#!/usr/bin/env bash
# The test command's Debian 13 stage, run on Debian 13 (inside the cached root, see in-debian13.sh): the release
# build with every CTest entry, the end-to-end tests included; the Debian package, checked and installed into a
# clean Debian 13 root; the Windows program on Debian 13's Qt, as it ships.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --test
source scripts/ccache-env.sh
echo "== Debian 13: release build"
# With the package's preprocessor flags (the fortified C library's checks): what they warn of in the package, built
# as Debian builds packages, without -Werror, is an error here.
scripts/run-suite.sh build/debian13-release -DCMAKE_BUILD_TYPE=Release -DKETTWERK_GUI=ON -DKETTWERK_TESTS=ON \
    -DKETTWERK_WERROR=ON "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS)"
echo "== formatting (.clang-format), with Debian 13's clang-format 19"
cmake --build build/debian13-release --target check-format >/dev/null
echo "== Debian 13: the Debian package (lintian, desktop entry, AppStream, install into a clean Debian 13 root)"
deb="$(scripts/package.sh build/debian13-package | tail -n 1)"
scripts/check-package.sh "$deb"
echo "== Debian 13: the Windows program on Qt $(dpkg-query -W -f='${Version}' qt6-base-dev), its suites, installer and zip under wine"
KETTWERK_DRAG_SOURCE="$PWD/build/debian13-release/tests/e2e/drag_source" scripts/test-windows.sh build/debian13-windows

#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test, on Debian 12 or 13: a release build, a build under
# AddressSanitizer and UndefinedBehaviorSanitizer, the Debian package, checked and installed into a clean root of
# this Debian, and the Windows program (test-windows.sh: built against Qt for Windows made once from Debian 13's
# source and kept in a cache outside the clone, tested with its zip and installer under wine). On Debian 12 as
# root, Debian 13's part runs inside a cached Debian 13 root (test-debian13.sh): the release build, the package
# and the Windows program. Any failure ends the script with a non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."
# The tests read and type German names (window titles, files with umlauts): whatever the caller's locale (none at
# all on a minimal install or over ssh), every stage runs in C.UTF-8; a test that needs another sets it itself.
while IFS= read -r variable; do unset "$variable"; done < <(compgen -v LC_)
unset LANGUAGE
export LANG=C.UTF-8

scripts/install-deps.sh --test
source scripts/ccache-env.sh
debian="Debian $(. /etc/os-release && echo "$VERSION_ID")"

# What is slow to make and needed only by the last stage (the Debian 13 root and Qt for Windows; nothing when the
# cache has them) is made beside the stages before it, its words kept for the end.
mkdir -p build
prepared_log="build/test-prepare.log"
if [[ "$debian" == "Debian 12" && "$(id -u)" == 0 ]]; then
    scripts/in-debian13.sh scripts/build-qt-windows.sh >"$prepared_log" 2>&1 &
else
    scripts/build-qt-windows.sh >"$prepared_log" 2>&1 &
fi
prepared=$!
background=("$prepared")
# Ended with the command, whichever way it ends.
trap 'kill "${background[@]}" 2>/dev/null || true' EXIT

# The release and sanitizer builds side by side, before either's tests: compilers beside compilers, never beside the
# end-to-end tests, which a busy machine makes late.
# The release build takes the package's preprocessor flags (the fortified C library's checks): what they warn of in
# the package, built as Debian builds packages, without -Werror, is an error here. The sanitizer build runs the
# engine's, window and shell suites; the end-to-end tests run in the release stages, once per Debian: under the
# sanitizers they found nothing the suites here did not.
echo "== $debian: the release and the AddressSanitizer + UndefinedBehaviorSanitizer builds, side by side"
sanitize_log="build/test-sanitize-build.log"
scripts/run-suite.sh --build build/test-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKETTWERK_SANITIZE=ON \
    -DKETTWERK_GUI=ON -DKETTWERK_TESTS=ON -DKETTWERK_BENCH=OFF -DKETTWERK_E2E=OFF -DKETTWERK_WERROR=ON \
    >"$sanitize_log" 2>&1 &
sanitize_build=$!
background+=("$sanitize_build")
scripts/run-suite.sh --build build/test-release -DCMAKE_BUILD_TYPE=Release -DKETTWERK_GUI=ON -DKETTWERK_TESTS=ON \
    -DKETTWERK_WERROR=ON "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS)"
if ! wait "$sanitize_build"; then
    tail -n 60 "$sanitize_log"
    echo "the sanitizer build failed; its whole log: $sanitize_log"
    exit 1
fi
echo "== $debian: release build, its tests"
scripts/run-suite.sh --test build/test-release
echo "== formatting (.clang-format)"
cmake --build build/test-release --target check-format
if [[ "$debian" == "Debian 12" ]]; then
    # One clang-tidy, as one clang-format: each version finds a little differently.
    echo "== static analysis of src/ (clang-tidy 14: bugs, performance, concurrency)"
    cmake --build build/test-release --target clang-tidy
fi
echo "== $debian: AddressSanitizer + UndefinedBehaviorSanitizer build, the engine's, window and shell suites"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    scripts/run-suite.sh --test build/test-sanitize
echo "== $debian: the Debian package (lintian, desktop entry, AppStream, install into a clean $debian root)"
deb="$(scripts/package.sh | tail -n 1)"
scripts/check-package.sh "$deb"

if [[ "$debian" == "Debian 12" && "$(id -u)" == 0 ]]; then
    echo "== the Debian 13 root and Qt for Windows in it, made beside the stages above"
else
    echo "== Qt for Windows, made beside the stages above"
fi
prepare_status=0
wait "$prepared" || prepare_status=$?
trap - EXIT
cat "$prepared_log"
((prepare_status == 0)) || exit "$prepare_status"

windows() {
    echo "== $debian: the Windows program on Qt $(dpkg-query -W -f='${Version}' qt6-base-dev), its suites, installer and zip under wine"
    scripts/test-windows.sh
}
if [[ "$debian" == "Debian 13" ]]; then
    windows
    echo "skipped: the Debian 13 stage; this machine is Debian 13, and every stage above ran on it"
elif [[ "$(id -u)" == 0 ]]; then
    scripts/in-debian13.sh scripts/test-debian13.sh
else
    # Without a Debian 13 root the Windows program is tested on this Debian's Qt, an older one than it ships with.
    windows
    echo "skipped: the Debian 13 stage needs root (mmdebstrap and chroot make and enter its root)"
fi

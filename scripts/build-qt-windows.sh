#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (Core, Gui, Widgets, Test and their plugins, as DLLs) from Debian's own source of
# qt6-base, cross-compiled with mingw-w64 and the host's Qt tools, and keeps it in a cache outside the clone:
#   ${KETTWERK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kettwerk}/qt6-windows-<key>
# The key names the source version, the host qt6-base-dev version, the mingw compiler's version and a hash of
# its options and the toolchain, so that a run on the same machine takes what an earlier one built, and any
# change builds anew.
# Installs what it needs (deb-src entries for the machine's own sources, dpkg-dev, the cross compiler). Prints
# the Qt folder last.
set -euo pipefail
cd "$(dirname "$0")/.."
project="$PWD"

scripts/install-deps.sh --windows >&2

# Small enough for a desktop program of one window: no examples, tests, OpenGL, network or databases; the
# third-party libraries Qt ships inside it, since the target has none of Debian's. tabletevent needs a header
# that Debian's source leaves out; dynamicgl does not build without OpenGL; directwrite3 does not link without
# direct2d in this version.
options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF -DFEATURE_dbus=OFF -DFEATURE_sql=OFF
    -DFEATURE_network=OFF -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
    -DFEATURE_jpeg=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_glib=OFF
    -DFEATURE_tabletevent=OFF -DFEATURE_directwrite3=OFF -DQT_UNITY_BUILD=ON
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF)

# The names of file types in Qt's own file dialog come from its MIME database. Since 6.5 the one Qt carries is
# Apache Tika's, which names types by their MIME name ("text/plain"); shared-mime-info's, which Qt carried up to
# 6.4 and the desktops use, names them in German too ("Einfaches Textdokument"). It takes Tika's place (its
# licence, GPL 2 or later, ships with the program).
mime_database=/usr/share/mime/packages/freedesktop.org.xml
mime_version="$(dpkg-query -W -f='${Version}' shared-mime-info)"

source_version="$(dpkg-query -W -f='${source:Version}' qt6-base-dev)"
host_version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
mingw_version="$(x86_64-w64-mingw32-g++-posix -dumpfullversion)-$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)"
recipe="$({ printf '%s\n' "${options[@]}"; cat "$project/cmake/mingw-w64-x86_64.cmake"; } | sha256sum | cut -c1-12)"
key="$(printf '%s' "$source_version-host$host_version-mingw$mingw_version-mime$mime_version-$recipe" | tr -c 'A-Za-z0-9._-' '_')"
source "$project/scripts/cache-lib.sh"
take_cached qt6-windows "$key" "Qt for Windows"
qt="$entry"
work="$entry_work"
mkdir -p "$work"
log="$work/build.log"
fail() {
    tail -n 60 "$log" >&2
    echo "Qt for Windows could not be built; the whole log: $log" >&2
    exit 1
}

# The source of exactly the host's Qt version, so that its tools (moc, rcc, uic) match the libraries; install-deps.sh
# above made apt find it.
# How long each step took, written to the entry with what its build spent on each part of Qt.
phase_start=$SECONDS
phases=()
phase() {
    phases+=("$(printf '%5d s  %s' $((SECONDS - phase_start)) "$1")")
    phase_start=$SECONDS
}
echo "Fetching the source of qt6-base $source_version" >&2
(cd "$work" && apt-get source -qq --only-source --download-only "qt6-base=$source_version" >>"$log" 2>&1 &&
    dpkg-source -x qt6-base_*.dsc src >>"$log" 2>&1) || fail
tika="$work/src/src/corelib/mimetypes/3rdparty/tika-mimetypes.xml"
if [[ -f "$tika" ]]; then
    cp "$mime_database" "$tika"
fi
phase "fetch and unpack the source"

echo "Building Qt for Windows in $work (a few minutes; the log: $log)" >&2
cmake -S "$work/src" -B "$work/build" -G Ninja "${options[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$project/cmake/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DCMAKE_INSTALL_PREFIX="$qt" \
    >>"$log" 2>&1 || fail
phase "configure"
cmake --build "$work/build" -j "$(nproc)" >>"$log" 2>&1 || fail
phase "build on $(nproc) cores"
cmake --install "$work/build" >>"$log" 2>&1 || fail
phase "install"
# Where the build's time went: the compile and link time of each part of Qt, summed over its steps.
awk -F'\t' 'NR > 1 { split($4, path, "/"); part = path[1] == "src" ? path[1] "/" path[2] "/" path[3] : path[1];
        time[part] += ($2 - $1) / 1000 } END { for (part in time) printf "%8.1f s  %s\n", time[part], part }' \
    "$work/build/.ninja_log" | sort -rn | head -n 15 >"$qt/build-times.txt"
# German texts of Qt's own dialogs, from the host's translations (the same version).
mkdir -p "$qt/translations"
cp /usr/share/qt6/translations/qtbase_de.qm "$qt/translations/"
{
    printf '%s\n' "${phases[@]}"
    echo "CPU time by part of Qt (compile and link steps, summed):"
    cat "$qt/build-times.txt"
} >"$qt/build-steps.txt"
rm -f "$qt/build-times.txt"
touch "$qt/.complete"
rm -rf "$work"
echo "Qt for Windows built: $qt ($(du -sh "$qt" | cut -f1)); its steps:" >&2
cat "$qt/build-steps.txt" >&2
echo "$qt"

# Wine for the Windows program and its tests. Sourced, not run.
#   source wine-env.sh PREFIX QT-FOLDER
# Sets the prefix and the search path for the DLLs: Qt's and the mingw runtime's, which the programs link
# dynamically. wine_start starts one persistent wineserver and makes the prefix once; wine_stop ends the server.
wine="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine.sh"
wineserver="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wineserver.sh"
export WINESERVER="$wineserver"
# Without Mono, Gecko and the menu builder: the last would put desktop entries and icons of what is installed
# into the user's home.
export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEARCH=win64

# A path as a Windows program under wine sees it: wine maps / to drive Z:.
windows_path() { local path="${1//\//\\}"; echo "Z:$path"; }

mingw_runtime="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
winpthread="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")"
export WINEPATH="$(windows_path "$2/bin");$(windows_path "$mingw_runtime");$(windows_path "$winpthread")"

wine_start() {
    mkdir -p "$WINEPREFIX"
    "$wineserver" -k 2>/dev/null || true  # one left over from an interrupted run
    "$wineserver" -w 2>/dev/null || true
    "$wineserver" -p </dev/null >/dev/null 2>&1
    if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
        "$wine" wineboot -i </dev/null >/dev/null 2>&1
    fi
    "$wine" wineboot </dev/null >/dev/null 2>&1
}

wine_stop() {
    "$wineserver" -k 2>/dev/null && "$wineserver" -w 2>/dev/null || true
}

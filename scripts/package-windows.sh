#!/usr/bin/env bash
# Makes what a Windows user downloads, from a Windows build (build-windows.sh) and the Qt it was built against:
#   BUILD-FOLDER/package/Kettwerk/                          the portable folder: kettwerk.exe and what it needs
#   BUILD-FOLDER/package/Kettwerk-VERSION-windows-x64.zip   that folder, zipped
#   BUILD-FOLDER/package/Kettwerk-VERSION-Setup.exe         the German installer (NSIS)
#   package-windows.sh [BUILD-FOLDER QT-FOLDER]
# Without arguments it builds Qt for Windows (or takes it from the cache) and the program into build/windows
# first. Everything is stripped. Prints the installer's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
if (($# == 0)); then
    qt="$(scripts/build-qt-windows.sh | tail -n 1)"
source scripts/cache-lib.sh
use_cached "$qt"
    scripts/build-windows.sh build/windows "$qt" -DKETTWERK_TESTS=OFF >&2
    set -- build/windows "$qt"
fi
dir="$(realpath "$1")" qt="$2"
version="$(sed -n 's/^project(Kettwerk VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
out="$dir/package"
portable="$out/Kettwerk"
rm -rf "$out"
mkdir -p "$portable/platforms" "$portable/styles" "$portable/translations"

cp "$dir/src/kettwerk.exe" "$portable/"
cp "$qt/bin/Qt6Core.dll" "$qt/bin/Qt6Gui.dll" "$qt/bin/Qt6Widgets.dll" "$portable/"
cp "$qt/plugins/platforms/qwindows.dll" "$portable/platforms/"
# Qt chooses the style by the running Windows: windowsvista, or windows11 from Qt 6.7 on (one plugin holds both
# there); whatever style plugins this Qt has are shipped.
cp "$qt"/plugins/styles/*.dll "$portable/styles/"
cp "$qt/translations/qtbase_de.qm" "$portable/translations/"
# The one C++ runtime of the whole process: Qt's DLLs and the program use the same.
for runtime in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    cp "$(x86_64-w64-mingw32-g++-posix -print-file-name="$runtime")" "$portable/"
done
find "$portable" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded
# The licences: the program's (GPL 3) and Qt's (LGPL 3, which builds on the GPL 3).
cp LICENSE "$portable/LIZENZ.txt"
cp /usr/share/common-licenses/LGPL-3 "$portable/LIZENZ-Qt.txt"
# And of everything else inside, in one file: what Qt builds in (FreeType, HarfBuzz, libpng, PCRE2, zlib and more,
# and shared-mime-info's database of file types, see build-qt-windows.sh), mingw-w64's winpthread and the GCC
# runtime, from the copyright files of the Debian packages they were built from.
# With Windows line ends, for every editor there.
#   notice TITLE DEBIAN-PACKAGE
notice() {
    printf '\n\n==== %s ====\n(aus den Urheberrechtsangaben des Debian-Pakets %s)\n\n' "$1" "$2"
    cat "/usr/share/doc/$2/copyright"
}
{
    printf 'Lizenzen der mitgelieferten Bestandteile\n\n'
    printf 'Kettwerk selbst steht unter der GNU GPL, Version 3 oder neuer (LIZENZ.txt), Qt unter der GNU LGPL,\n'
    printf 'Version 3 (LIZENZ-Qt.txt). Hier folgen die Lizenzen aller Bestandteile der mitgelieferten Bibliotheken.\n'
    notice "Qt $(dpkg-query -W -f='${Version}' qt6-base-dev) mit den darin enthaltenen Bibliotheken (FreeType, HarfBuzz, libpng, PCRE2, zlib, double-conversion, md4c und weitere)" \
        qt6-base-dev
    notice "Die Datenbank der Dateitypen in Qt6Core.dll (shared-mime-info)" shared-mime-info
    notice "mingw-w64, darunter winpthread (libwinpthread-1.dll)" mingw-w64-common
    notice "GCC-Laufzeit (libstdc++-6.dll, libgcc_s_seh-1.dll): GPL 3 mit der GCC Runtime Library Exception" \
        gcc-mingw-w64-base
} | sed 's/$/\r/' >"$portable/LIZENZEN-Bestandteile.txt"

(cd "$out" && zip -q -r -X "Kettwerk-$version-windows-x64.zip" Kettwerk)

# What the installer puts where, file by file, so that the uninstaller removes exactly that and never a file the
# user put into the folder.
installs="$out/installs.nsh" removes="$out/removes.nsh"
: >"$installs"
: >"$removes"
while IFS= read -r folder; do
    windows="${folder//\//\\}"
    echo "SetOutPath \"\$INSTDIR${windows:+\\$windows}\"" >>"$installs"
    for file in "$portable${folder:+/$folder}"/*; do
        [[ -f "$file" ]] || continue
        echo "File \"$file\"" >>"$installs"
        echo "Delete \"\$INSTDIR\\${windows:+$windows\\}$(basename "$file")\"" >>"$removes"
    done
    [[ -n "$folder" ]] && echo "RMDir \"\$INSTDIR\\$windows\"" >>"$removes"
done < <(cd "$portable" && find . -type d | sed 's|^\./\{0,1\}||' | sort -r)
#   installer_script OUTFILE [DEFINE...]
installer_script() {
    local outfile="$1"
    shift
    makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DINSTALLS="$installs" -DREMOVES="$removes" \
        -DICON="$dir/src/windows-icon/kettwerk-windows.ico" -DLICENSE="$portable/LIZENZ.txt" -DOUTFILE="$outfile" \
        "$@" src/resources/kettwerk-setup.nsi >&2
}
# The uninstaller, written by a program of its own (run under wine in a prefix made for it) so that its version
# resource says what it is; then the installer that carries it.
source scripts/wine-env.sh "$out/uninstaller-prefix" "$qt"
uninstaller="$out/Deinstallieren.exe"
installer_script "$out/uninstaller-maker.exe" -DUNINSTALLER_MAKER -DUNINSTALLER="$(windows_path "$uninstaller")"
wine_start
"$wine" "$out/uninstaller-maker.exe" </dev/null >&2 || { wine_stop; echo "The uninstaller could not be written" >&2; exit 1; }
wine_stop
rm -rf "$out/uninstaller-prefix" "$out/uninstaller-maker.exe"
[[ -s "$uninstaller" ]] || { echo "The uninstaller was not written" >&2; exit 1; }
installer_script "$out/Kettwerk-$version-Setup.exe" -DUNINSTALLER="$uninstaller"
ls -l "$out"/*.zip "$out"/*.exe >&2
echo "$out/Kettwerk-$version-Setup.exe"

#!/usr/bin/env bash
# The Windows installer under wine: its licence page; a silent install for all users under Program Files with its
# Start menu entry and uninstall entry, the installed program started from there (and, while it runs, no install
# or uninstall that touches it), a silent uninstall that leaves nothing of what it installed; and an install
# clicked through to its finish page, which starts the program.
#   test_installer_e2e.sh SETUP.EXE QT-FOLDER
source "$(dirname "$0")/../e2e_lib.sh"
source "$(dirname "$0")/windows_lib.sh"
setup="$(realpath "$1")" qt="$(realpath "$2")"

e2e_start_desktop
wine_prefix "$qt"
folder="$WINEPREFIX/drive_c/Program Files/Kettwerk"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kettwerk.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kettwerk'

# Starts the installer as a user does, without /S, and makes its window active; sets installer and installer_pid.
start_installer() {
    "$wine" "$setup" </dev/null >>"$E2E_WORK/wine.log" 2>&1 &
    installer_pid=$!
    wait_for '[[ -n "$(window_named "Kettwerk [0-9.]* einrichten")" ]]' 90 || fail "the installer showed no window"
    installer="$(window_named "Kettwerk [0-9.]* einrichten")"
    xdotool windowactivate --sync "$installer"
}

# The installer's second page shows the licence, in German around the GPL's own text (read with OCR); then the
# installer is cancelled, as a user may.
start_installer
sleep 1
xdotool key Return
sleep 2
import -window "$installer" "$E2E_WORK/lizenz.png"
convert "$E2E_WORK/lizenz.png" -scale 200% -colorspace Gray "$E2E_WORK/lizenz-gross.png"
tesseract "$E2E_WORK/lizenz-gross.png" - -l deu --psm 6 >"$E2E_WORK/lizenz.txt" 2>/dev/null
grep -q "Lizenzabkommen" "$E2E_WORK/lizenz.txt" && grep -q "GENERAL PUBLIC LICENSE" "$E2E_WORK/lizenz.txt" ||
    fail "no licence page after the welcome page: $(cat "$E2E_WORK/lizenz.txt")"
# Escape asks whether to cancel; "Ja" is the question's first button, which Return presses.
xdotool key Escape
question_of() { xdotool search --onlyvisible --name "^Kettwerk [0-9.]* einrichten\$" 2>/dev/null | grep -vx "$installer" | head -n 1; }
wait_for '[[ -n "$(question_of)" ]]' 10 || fail "Escape in the installer asked nothing"
xdotool windowactivate --sync "$(question_of)"
sleep 1
xdotool key Return
wait_for '! kill -0 "$installer_pid" 2>/dev/null' 20 || fail "the cancelled installer did not end"

before="$(cd "$WINEPREFIX/drive_c" && find . | sort)"

"$wine" "$setup" /S </dev/null >>"$E2E_WORK/wine.log" 2>&1 || fail "the silent install ended with $?"
for file in kettwerk.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
    translations/qtbase_de.qm libstdc++-6.dll Deinstallieren.exe LIZENZ.txt LIZENZ-Qt.txt LIZENZEN-Bestandteile.txt; do
    [[ -f "$folder/$file" ]] || fail "not installed: $file"
done
# The styles Qt picks from by the running Windows, named in the plugins' metadata: the Vista style, and with Qt
# 6.7 and later the Windows 11 style.
styles="$(cat "$folder"/styles/*.dll 2>/dev/null | strings)" || true
[[ "$styles" == *windowsvista* ]] || fail "no windowsvista style installed"
qt_version="$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$qt"/lib/cmake/Qt6/Qt6ConfigVersion*.cmake)"
if [[ "$qt_version" != 6.[0-6].* ]]; then
    [[ "$styles" == *windows11* ]] || fail "no windows11 style installed beside windowsvista"
fi
# The notices name the licence of each library built into what is shipped.
for licensed in "src/3rdparty/freetype" "src/3rdparty/harfbuzz-ng" "License: libpng" "src/3rdparty/pcre2" \
    "License: Zlib" "Thomas Leonard" "winpthreads" "GCC RUNTIME LIBRARY EXCEPTION"; do
    grep -q "$licensed" "$folder/LIZENZEN-Bestandteile.txt" || fail "the notices say nothing of $licensed"
done
[[ -f "$shortcut" ]] || fail "no Start menu entry"
# Explorer's "Senden an" menu, the installing user's.
sendto="$(find "$WINEPREFIX/drive_c/users" -path '*/SendTo/Kettwerk.lnk' 2>/dev/null | head -n 1)"
[[ -n "$sendto" ]] || fail "no Send To entry"
# The uninstall entry starts the uninstaller in place, so that whoever starts it waits for it and gets its exit code.
quiet="$(registry_value "$uninstall_key" QuietUninstallString)"
[[ "$quiet" == '"C:\Program Files\Kettwerk\Deinstallieren.exe" /S _?=C:\Program Files\Kettwerk' ]] ||
    fail "the uninstall entry's QuietUninstallString: '$quiet'"
# The uninstaller's version resource says what it is, and by the same maker.
strings -el "$folder/Deinstallieren.exe" | grep -A1 -x FileDescription | grep -qx "Kettwerk deinstallieren" ||
    fail "the uninstaller's FileDescription: $(strings -el "$folder/Deinstallieren.exe" | grep -A1 -x FileDescription)"
strings -el "$folder/Deinstallieren.exe" | grep -A1 -x CompanyName | grep -qx "Kettwerk-Entwickler" ||
    fail "the uninstaller's CompanyName: $(strings -el "$folder/Deinstallieren.exe" | grep -A1 -x CompanyName)"
# The apps list shows the size (in KiB, here some megabytes) and a publisher that is not the product's name.
size_kib="$("$wine" reg query "$uninstall_key" /v EstimatedSize 2>/dev/null | awk '/EstimatedSize/ { print $NF }' | tr -d '\r')"
(( size_kib > 1024 )) || fail "the uninstall entry's EstimatedSize is '$size_kib'"
# The same maker as the program's version resource names (CompanyName).
"$wine" reg query "$uninstall_key" /v Publisher 2>/dev/null | tr -d '\r' | grep -qE "REG_SZ +Kettwerk-Entwickler$" ||
    fail "the uninstall entry's publisher: $("$wine" reg query "$uninstall_key" /v Publisher 2>&1 | tr -d '\r')"
# Wine's menu builder stays off: nothing of the installer reaches the desktop around the test.
[[ -z "$(find "$HOME" -name '*Kettwerk*' 2>/dev/null)" ]] || fail "wine wrote into the home: $(find "$HOME" -name '*Kettwerk*')"

# The installed program, as the Start menu starts it. While it runs, neither a new install nor the uninstaller
# touches its files (silent, they end with 2): neither the uninstall entry's quiet command nor the uninstaller
# started in place by hand.
start_windows_app "$folder/kettwerk.exe"
stamp="$(stat -c %Y "$folder/kettwerk.exe")"
status=0
"$wine" "$setup" /S </dev/null >>"$E2E_WORK/wine.log" 2>&1 || status=$?
((status == 2)) || fail "an install while Kettwerk runs ended with $status"
status=0
windows_command "$quiet" || status=$?
((status == 2)) || fail "the uninstall entry's quiet uninstall while Kettwerk runs ended with $status"
status=0
"$wine" "$folder/Deinstallieren.exe" /S "_?=C:\PROGRA~1\Kettwerk" </dev/null >>"$E2E_WORK/wine.log" 2>&1 || status=$?
((status == 2)) || fail "an uninstall while Kettwerk runs ended with $status"
for file in kettwerk.exe Qt6Core.dll Deinstallieren.exe; do
    [[ -f "$folder/$file" ]] || fail "removed while Kettwerk ran: $file"
done
[[ "$(stat -c %Y "$folder/kettwerk.exe")" == "$stamp" ]] || fail "kettwerk.exe was replaced while it ran"
"$wine" reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstall entry went while Kettwerk ran"
close_windows_app

# Everything the install made is gone, drive C as it was before it (%TEMP% included): the uninstaller's own file
# and folder a moment after it ended.
#   everything_gone_since BEFORE WHAT
everything_gone_since() {
    wait_for '[[ ! -e "$folder" ]]' 60 || fail "left after $2: $(cd "$folder" && find . -type f)"
    [[ ! -e "$shortcut" ]] || fail "the Start menu entry is left after $2"
    [[ ! -e "$sendto" ]] || fail "the Send To entry is left after $2"
    ! "$wine" reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstall entry is left after $2"
    drive_before="$1"
    wait_for '[[ "$(cd "$WINEPREFIX/drive_c" && find . | sort)" == "$drive_before" ]]' 20 ||
        fail "drive C differs after $2: $(diff <(echo "$1") <(cd "$WINEPREFIX/drive_c" && find . | sort) | grep "^[<>]")"
}
# Removed by the uninstall entry's quiet command, as a deployment tool runs it: it ends with 0.
windows_command "$quiet" || fail "the uninstall entry's quiet uninstall ended with $?"
everything_gone_since "$before" "the uninstall entry's quiet uninstall"

# Installed into a folder of the user's choice whose parent the installer makes, and removed by the uninstaller
# started by hand without _?= (NSIS then runs a copy of it from %TEMP%): the parent goes too, and nothing of the
# copy is left.
folder="$WINEPREFIX/drive_c/Eigene Programme/Kettwerk Test"
windows_command "\"$(windows_path "$setup")\" /S /D=C:\\Eigene Programme\\Kettwerk Test" ||
    fail "the silent install into a folder of its own ended with $?"
[[ -f "$folder/kettwerk.exe" ]] || fail "nothing installed into C:\\Eigene Programme\\Kettwerk Test"
"$wine" "$folder/Deinstallieren.exe" /S </dev/null >>"$E2E_WORK/wine.log" 2>&1 || fail "the uninstall ended with $?"
everything_gone_since "$before" "the uninstaller started without _?="
folder="$WINEPREFIX/drive_c/Program Files/Kettwerk"

# Installed as a user clicks through it: welcome, licence, folder, files; the finish page's "Kettwerk ausführen"
# (checked) starts the program through Explorer. A Kettwerk started while the pages are shown (the portable one)
# is found when "Installieren" is pressed: the installer asks, installs nothing while it runs, and goes on with
# "Wiederholen" once it has ended.
start_installer
for page in welcome licence; do
    sleep 1.5
    xdotool key Return
done
sleep 1.5
start_windows_app "$(dirname "$setup")/Kettwerk/kettwerk.exe"
xdotool windowactivate --sync "$installer"
sleep 1
xdotool key Return
wait_for '[[ -n "$(question_of)" ]]' 20 || fail "the installer did not ask about the Kettwerk started during its pages"
sleep 2
[[ ! -e "$folder/kettwerk.exe" ]] || fail "the installer installed while Kettwerk ran"
close_windows_app
xdotool windowactivate --sync "$(question_of)"
sleep 1
xdotool key Return
wait_for '[[ -f "$folder/Deinstallieren.exe" ]]' 60 || fail "the installer clicked through installed nothing"
sleep 3
xdotool windowactivate --sync "$installer" key Return
wait_for '[[ -n "$(window_named "Dateien verkettieren")" ]]' 60 || fail "the finish page did not start Kettwerk"
win="$(window_named "Dateien verkettieren")"
wait_for '! kill -0 "$installer_pid" 2>/dev/null' 20 || fail "the installer did not end after its finish page"

xdotool windowactivate --sync "$win" key alt+F4
wait_for '[[ -z "$(window_named "Dateien verkettieren")" ]]' 30 || fail "the program started by the finish page did not close"

# The uninstaller started from the apps list, and a Kettwerk started while its first page is shown: pressing
# "Deinstallieren" asks, and "Abbrechen" ends it with 2, nothing removed.
windows_command "$(registry_value "$uninstall_key" UninstallString)" &
uninstaller_pid=$!
uninstaller_window() { xdotool search --onlyvisible --name "^Deinstallation von Kettwerk" 2>/dev/null | head -n "${1:-1}"; }
wait_for '[[ -n "$(uninstaller_window)" ]]' 60 || fail "the uninstaller showed no window"
uninstaller="$(uninstaller_window)"
start_windows_app "$(dirname "$setup")/Kettwerk/kettwerk.exe"
xdotool windowactivate --sync "$uninstaller"
sleep 1
xdotool key Return
wait_for '[[ -n "$(uninstaller_window 2 | grep -vx "$uninstaller")" ]]' 20 ||
    fail "the uninstaller did not ask about the Kettwerk started during its pages"
xdotool windowactivate --sync "$(uninstaller_window 2 | grep -vx "$uninstaller")"
sleep 1
xdotool key Escape
status=0
wait_for '! kill -0 "$uninstaller_pid" 2>/dev/null' 20 || fail "the uninstaller did not end when its question was cancelled"
wait "$uninstaller_pid" || status=$?
((status == 2)) || fail "the uninstaller cancelled while Kettwerk ran ended with $status"
[[ -f "$folder/kettwerk.exe" ]] || fail "the cancelled uninstaller removed kettwerk.exe"
close_windows_app

windows_command "$quiet" || fail "the uninstall after the clicked install ended with $?"
wait_for '[[ ! -e "$folder" ]]' 60 || fail "left after the uninstall of the clicked install: $(cd "$folder" && find . -type f)"
echo "PASS: the Windows installer under wine"

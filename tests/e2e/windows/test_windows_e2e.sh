#!/usr/bin/env bash
# The real Windows program under wine, on a private X server with a window manager, driven as a user would, on a
# German system: joins through the system's open dialog (with a typed name of a missing file, which the German
# error box reports; and a choice made in the view, which comes in the view's order), a drop from an X client,
# the system's save dialog with the proposed name typed over; files handed over at start and by a second start
# (relative names, and one that looks like an option of Qt's); joins checked against a checksum file;
# the window's size at 96 and 120 dpi, its captions read back whole with OCR at 96, 120, 144 and 192 dpi; and
# nothing written to the registry.
#   test_windows_e2e.sh PORTABLE-FOLDER QT-FOLDER DRAG-SOURCE [ARTIFACT-FOLDER]
source "$(dirname "$0")/../e2e_lib.sh"
source "$(dirname "$0")/windows_lib.sh"
folder="$(realpath "$1")" qt="$(realpath "$2")" drag_source="$(realpath "$3")" artifacts="${4:+$(realpath -m "$4")}"
exe="$folder/kettwerk.exe"

e2e_start_desktop
german_system
wine_prefix "$qt"
printf 'eins-' >teil.001
printf 'drei' >teil.003
printf 'gezogen' >zieh.001
mkdir teile
printf 'eins-' >teile/teil.001
printf 'zwei-' >teile/teil.002
printf 'drei' >teile/teil.003
w="$(windows_path "$E2E_WORK")"
# Explorer's settings key, which every Windows has and a new prefix has not: wine's shell, reading whether to hide
# extensions as the dialogs list a folder, makes it empty if it is missing.
"$wine" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Advanced' /f >/dev/null 2>&1
before="$(user_registry)"

# Every caption drawn whole, read back with OCR at the density the window runs at.
#   read_window_captions DPI
read_window_captions() {
    import -window "$win" "$E2E_WORK/captions-$1.png"
    python3 "$WINDOWS_LIB_DIR/read_captions.py" "$E2E_WORK/captions-$1.png" || fail "at $1 dpi the captions are not drawn whole"
}

start_windows_app "$exe"
[[ "$(client_size "$win")" == 475x266 ]] || fail "the window is $(client_size "$win") at 96 dpi, not 475x266"
read_window_captions 96

# Three typed names, the middle one of a missing file: all three are sources, and the join stops at the missing
# one with the German error box, whose text Ctrl+C copies.
xdotool key alt+d
type_into_wine_window "Öffnen" "\"$w\\teil.001\" \"$w\\fehlt.002\" \"$w\\teil.003\""
xdotool key Return
wait_for '[[ -z "$(window_named "Öffnen")" ]]' || fail "the open dialog did not take a missing file's name"
xdotool windowactivate --sync "$win" key alt+k
activate_window "Kettwerk"
printf '' | xclip -selection clipboard
# Ctrl+C again until the text is there: wine takes the focus a moment after the window manager has given it, and
# a key sent sooner is lost. Reading the clipboard is bounded: a selection owner that does not answer would hold
# xclip for ever.
wait_for '{ xdotool key ctrl+c; sleep 0.3; timeout 2 xclip -o -selection clipboard 2>/dev/null | grep -q "Datei nicht gefunden\."; }' 20 ||
    fail "the error box does not say 'Datei nicht gefunden.': $(timeout 2 xclip -o -selection clipboard 2>/dev/null)"
xdotool key Return
wait_for '[[ -z "$(window_named "Kettwerk")" ]]' || fail "the error box did not close"
[[ "$(cat teil)" == "eins-" ]] || fail "after the missing source the target holds '$(cat teil)'"

# The list cleared, the system's dialog (German, with the system's folder names): the last file of the folder
# selected in the view, then the first with Ctrl; they come in the view's order, and the target is proposed
# with "\".
xdotool windowactivate --sync "$win" key alt+l alt+d
type_into_wine_window "Öffnen" "$w\\teile"
xdotool key Return
wait_for '[[ -n "$(window_named "Öffnen")" ]]' || fail "the open dialog closed on a folder's name"
dialog="$(window_named "Öffnen")"
sleep 1
import -window "$dialog" "$E2E_WORK/oeffnen.png"
python3 "$WINDOWS_LIB_DIR/read_captions.py" "$E2E_WORK/oeffnen.png" Arbeitsplatz Papierkorb Dateiname: Abbrechen ||
    fail "the open dialog is not the system's, in German"
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove $((X + WIDTH - 60)) $((Y + HEIGHT / 2)) click 1  # into the view, beside its files
xdotool key End ctrl+Home ctrl+space Return
wait_for '[[ -z "$(window_named "Öffnen")" ]]' || fail "the open dialog did not close"
xdotool windowactivate --sync "$win" key alt+k
wait_for '[[ "$(title_of "$win")" == "Fertig!" ]]' || fail "the join did not finish: '$(title_of "$win")'"
[[ "$(cat teile/teil)" == "eins-drei" ]] || fail "the choice made in the view was joined as '$(cat teile/teil)'"

# A drop from an X client, then a target named in the save dialog.
xdotool key alt+l
"$drag_source" "$E2E_WORK/zieh.001" >"$E2E_WORK/ziehen.log" &
E2E_BACKGROUND+=($!)
wait_for '[[ -n "$(window_named "Ziehquelle")" ]]' || fail "no drag source"
source_win="$(window_named "Ziehquelle")"
xdotool windowmove --sync "$source_win" 0 0
eval "$(xdotool getwindowgeometry --shell "$win")"
drag_to "$source_win" $((X + 60)) $((Y + 150))
wait_for 'grep -q genommen "$E2E_WORK/ziehen.log"' || fail "the window did not take the drop"
xdotool windowactivate --sync "$win" key alt+z
type_into_wine_window "Speichern unter" "neu.bin"  # over the proposed name, in the proposed folder
xdotool key Return
wait_for '[[ -z "$(window_named "Speichern unter")" ]]' || fail "the save dialog did not close"
xdotool windowactivate --sync "$win" key alt+k
# The window's title still says "Fertig!" from the join before: the target's contents tell when this one is done.
wait_for '[[ "$(cat neu.bin 2>/dev/null)" == gezogen ]]' ||
    fail "the target named in the save dialog holds '$(cat neu.bin 2>/dev/null)'"
# The bytes are there before the flush, and "Fertig!" only after it.
wait_for '[[ "$(title_of "$win")" == "Fertig!" ]]' 20 || fail "the join into neu.bin did not finish: '$(title_of "$win")'"
[[ -n "$artifacts" ]] && mkdir -p "$artifacts" && import -window root "$artifacts/windows-e2e.png"
close_windows_app

# Files handed over at start, as Explorer hands them for a drop onto the program's icon or "Senden an", and a
# second start while the first runs: it opens no window; its file is listed in the first, the target proposed
# from it. A name that looks like one of Qt's options is a file's, and relative names are taken against the
# folder the program was started in.
printf 'stil-' >./-style
start_windows_app "$exe" -style teil.001 "$w\\teil.003"
"$wine" "$exe" zieh.001 </dev/null >>"$E2E_WORK/wine.log" 2>&1 &
second=$!
wait_for '! kill -0 "$second" 2>/dev/null' 30 || fail "the second start did not end"
wait "$second" || fail "the second start ended with $?"
[[ "$(xdotool search --onlyvisible --name '^Dateien verkettieren$' | wc -l)" == 1 ]] || fail "a second window opened"
xdotool windowactivate --sync "$win" key alt+k
wait_for '[[ "$(cat zieh 2>/dev/null)" == stil-eins-dreigezogen ]]' ||
    fail "the files handed over were joined as '$(cat zieh 2>/dev/null)'"
close_windows_app

# Five starts at the same moment, as Explorer's "Öffnen mit" on five files makes them: one window, every file in
# it once.
pids=()
for i in 1 2 3 4 5; do
    printf '%s' "$i" >"fuenf$i.txt"
    "$wine" "$exe" "$w\\fuenf$i.txt" </dev/null >>"$E2E_WORK/wine.log" 2>&1 &
    pids+=($!)
done
alive() {
    local pid count=0
    for pid in "${pids[@]}"; do
        kill -0 "$pid" 2>/dev/null && count=$((count + 1))
    done
    echo "$count"
}
wait_for '[[ "$(alive)" == 1 && -n "$(window_named "Dateien verkettieren")" ]]' 90 ||
    fail "five starts at once: $(alive) still run, $(xdotool search --onlyvisible --name '^Dateien verkettieren$' | wc -l) windows"
[[ "$(xdotool search --onlyvisible --name '^Dateien verkettieren$' | wc -l)" == 1 ]] || fail "five starts at once: a second window"
for pid in "${pids[@]}"; do
    kill -0 "$pid" 2>/dev/null && E2E_APP_PID="$pid"
done
win="$(window_named "Dateien verkettieren")"
sleep 1
xdotool windowactivate --sync "$win" key alt+k
joined=""
wait_for 'joined="$(cat fuenf[1-5] 2>/dev/null)"; [[ -n "$joined" ]]' 30 || fail "five starts at once: nothing was joined"
[[ "$(printf '%s' "$joined" | fold -w1 | sort | tr -d '\n')" == 12345 ]] ||
    fail "five starts at once: the window joined '$joined'"
close_windows_app
echo "ok: five starts at once open one window with every file once"

# A checksum file beside the parts: md5sum's own for the target is checked and the caption says so; a SHA-256 file
# (taken before it) with another sum makes the German error box, whose text Ctrl+C copies, and no "Fertig!".
(cd teile && printf 'eins-zwei-drei' | md5sum | sed 's/-$/teil/' >teil.md5)
start_windows_app "$exe" "$w\\teile\\teil.001" "$w\\teile\\teil.002" "$w\\teile\\teil.003"
xdotool key alt+k
wait_for '[[ "$(title_of "$win")" == "Fertig! Prüfsumme stimmt (MD5 aus teil.md5)" ]]' 30 ||
    fail "the checked join's caption is '$(title_of "$win")'"
printf '%064d  teil\n' 0 >teile/teil.sha256
xdotool key alt+k
activate_window Kettwerk
printf '' | xclip -selection clipboard
wait_for '{ xdotool key ctrl+c; sleep 0.3; timeout 2 xclip -o -selection clipboard 2>/dev/null | grep -q "Die Prüfsumme stimmt nicht (SHA-256 aus teil.sha256)"; }' 20 ||
    fail "a wrong sum's box says '$(timeout 2 xclip -o -selection clipboard 2>/dev/null)'"
xdotool key Return
wait_for '[[ -z "$(window_named Kettwerk)" ]]' || fail "the box of a wrong sum did not close"
[[ "$(title_of "$win")" != Fertig* ]] || fail "a wrong sum ends with '$(title_of "$win")'"
[[ "$(cat teile/teil)" == eins-zwei-drei ]] || fail "a wrong sum's target holds '$(cat teile/teil)'"
close_windows_app
echo "ok: a join is checked against the checksum file beside its parts"

# Both dialogs were used and the program has ended: the user's registry is as it was.
after="$(user_registry)"
diff <(echo "$before") <(echo "$after") >registry.diff || fail "the program wrote to the registry: $(cat registry.diff)"

# At 120 dpi, the density the layout is made for, and at 144 and 192.
for dpi in 120 144 192; do
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    start_windows_app "$exe"
    if ((dpi == 120)); then
        [[ "$(client_size "$win")" == 633x355 ]] || fail "the window is $(client_size "$win") at 120 dpi, not 633x355"
    fi
    read_window_captions "$dpi"
    close_windows_app
done
echo "PASS: the Windows program under wine"

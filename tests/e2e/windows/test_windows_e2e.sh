#!/usr/bin/env bash
# The real Windows program under wine, on a private X server with a window manager, driven as a user would:
# joins through the open dialog (with a typed name of a missing file, which the German error box reports), a drop
# from an X client, the save dialog; the window's size at 96 and 120 dpi, its captions read back whole with OCR at
# 96, 120, 144 and 192 dpi; and nothing written to the registry.
#   test_windows_e2e.sh PORTABLE-FOLDER QT-FOLDER DRAG-SOURCE [ARTIFACT-FOLDER]
source "$(dirname "$0")/../e2e_lib.sh"
source "$(dirname "$0")/windows_lib.sh"
folder="$(realpath "$1")" qt="$(realpath "$2")" drag_source="$(realpath "$3")" artifacts="${4:+$(realpath -m "$4")}"
exe="$folder/kettwerk.exe"

e2e_start_desktop
wine_prefix "$qt"
printf 'eins-' >teil.001
printf 'drei' >teil.003
printf 'gezogen' >zieh.001
w="$(windows_path "$E2E_WORK")"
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
type_into_window "Öffnen" "\"$w\\teil.001\" \"$w\\fehlt.002\" \"$w\\teil.003\""
xdotool key Return
wait_for '[[ -z "$(window_named "Öffnen")" ]]' || fail "the open dialog did not take a missing file's name"
xdotool windowactivate --sync "$win" key alt+k
activate_window "Kettwerk"
printf '' | xclip -selection clipboard
xdotool key ctrl+c
wait_for 'xclip -o -selection clipboard 2>/dev/null | grep -q "Datei nicht gefunden\."' 10 ||
    fail "the error box does not say 'Datei nicht gefunden.': $(xclip -o -selection clipboard 2>/dev/null)"
xdotool key Return
wait_for '[[ -z "$(window_named "Kettwerk")" ]]' || fail "the error box did not close"
[[ "$(cat teil)" == "eins-" ]] || fail "after the missing source the target holds '$(cat teil)'"

# The list cleared, the two files chosen again: the join writes both, and the target is proposed with "\".
xdotool windowactivate --sync "$win" key alt+l alt+d
type_into_window "Öffnen" "\"$w\\teil.001\" \"$w\\teil.003\""
xdotool key Return
wait_for '[[ -z "$(window_named "Öffnen")" ]]' || fail "the open dialog did not close"
xdotool windowactivate --sync "$win" key alt+k
wait_for '[[ "$(title_of "$win")" == "Fertig!" ]]' || fail "the join did not finish: '$(title_of "$win")'"
[[ "$(cat teil)" == "eins-drei" ]] || fail "the target holds '$(cat teil)'"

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
type_into_window "Speichern unter" "$w\\neu.bin"
xdotool key Return
wait_for '[[ -z "$(window_named "Speichern unter")" ]]' || fail "the save dialog did not close"
xdotool windowactivate --sync "$win" key alt+k
wait_for '[[ -f neu.bin && "$(title_of "$win")" == "Fertig!" ]]' || fail "the dropped file was not joined"
[[ "$(cat neu.bin)" == "gezogen" ]] || fail "the target named in the save dialog holds '$(cat neu.bin)'"
[[ -n "$artifacts" ]] && mkdir -p "$artifacts" && import -window root "$artifacts/windows-e2e.png"
close_windows_app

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

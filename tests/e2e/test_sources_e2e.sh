#!/usr/bin/env bash
# The real program under Xvfb with a window manager, filled as a user fills it: two parts typed into the real
# open dialog, a third, whose name is not UTF-8, dragged from another program, then Alt+K. The target must be
# the three parts byte for byte. Then one name typed without quotes, Enter, and at once Alt+K: the first key
# after the dialog reaches the window, and the part chosen alone brought the part numbered after it. Then one
# part dropped alone brings the rest of its run. Last, the list edited with the keys and a drag within it.
#   test_sources_e2e.sh KETTWERK DRAG_SOURCE ARTIFACT_DIR
source "$(dirname "$0")/e2e_lib.sh"
app="$1"
drag_source="$2"
artifacts="$3"
mkdir -p "$artifacts"

head -c 300000 /dev/urandom >"$E2E_WORK/film.avi.001"
head -c 1048577 /dev/urandom >"$E2E_WORK/film.avi.002"
third="$E2E_WORK/anderer.teil"$'\xe9'".003"  # Latin-1, as old archives and file systems spell it
printf 'Schluss' >"$third"

e2e_start_desktop
"$app" &
E2E_APP_PID=$!
"$drag_source" "$third" >"$E2E_WORK/ziehen.log" &
E2E_DRAGGER=$!  # ended by the drop at the end
E2E_BACKGROUND+=($!)

wait_for '[[ -n "$(window_named "Dateien verkettieren")" && -n "$(window_named Ziehquelle)" ]]' ||
    fail "windows did not appear"
win="$(window_named "Dateien verkettieren")"
source_win="$(window_named Ziehquelle)"
xdotool windowmove --sync "$win" 0 0
xdotool windowactivate --sync "$win"

# Alt+D opens the open dialog (German: "Öffnen"); two quoted names and Enter confirm it.
xdotool key alt+d
type_into_window "Öffnen" "\"$E2E_WORK/film.avi.001\" \"$E2E_WORK/film.avi.002\""
xdotool key Return
wait_for '[[ -z "$(window_named "Öffnen")" ]]' || fail "the open dialog did not close"

# A real XDND drag from the other program onto the list.
drag_to "$source_win" 80 120
wait_for 'grep -q genommen "$E2E_WORK/ziehen.log"' 5 || fail "the drop was not taken"

# The drop proposed the target from its name, replacing the dialog's proposal; Alt+K joins.
xdotool windowactivate --sync "$win"
xdotool key alt+k
wait_for '[[ "$(title_of "$win")" == "Fertig!" ]]' || fail "caption is '$(title_of "$win")', not 'Fertig!'"
proposal="$E2E_WORK/anderer.teil"$'\xe9'
[[ -f "$proposal" ]] || fail "no target named from the drop's bytes: $(ls "$E2E_WORK")"
cat "$E2E_WORK/film.avi.001" "$E2E_WORK/film.avi.002" "$third" >"$E2E_WORK/erwartet"
cmp "$E2E_WORK/erwartet" "$proposal" || fail "target differs from the three parts"

import -window "$win" "$artifacts/kettwerk-nach-dem-verkettieren.png" || echo "note: no screenshot taken"

# One name typed without quotes (the completion list opens), Enter, and Alt+K at once. The one part chosen brings
# film.avi.002 after it.
xdotool key alt+d
type_into_window "Öffnen" "$E2E_WORK/film.avi.001"
# The completion list opens as the name is typed; Enter must still confirm the dialog.
wait_for '[[ "$(xdotool search --onlyvisible --pid "$E2E_APP_PID" 2>/dev/null | wc -l)" -ge 3 ]]' 5 ||
    fail "no completion list opened under the typed name"
xdotool key Return
wait_for '[[ -z "$(window_named "Öffnen")" ]]' || fail "the open dialog did not close"
xdotool key alt+k
wait_for '[[ -f "$E2E_WORK/film.avi" ]]' 5 || fail "the first Alt+K after the dialog was lost"
cat "$E2E_WORK/erwartet" "$E2E_WORK/film.avi.001" "$E2E_WORK/film.avi.002" >"$E2E_WORK/erwartet2"
wait_for 'cmp -s "$E2E_WORK/erwartet2" "$E2E_WORK/film.avi"' 5 || fail "film.avi is not the five parts"

# One part dropped alone: the parts numbered after it come with it, in number order (.010 after .009).
dir="$E2E_WORK"
for n in 08 09 10; do printf "teil$n-" >"$dir/lauf.0$n"; done
xdotool key alt+l
drop_onto_list "$dir/lauf.008"
xdotool key alt+k
wait_for '[[ "$(contents_of "$dir/lauf")" == teil08-teil09-teil10- ]]' 5 ||
    fail "the part dropped alone was joined as '$(contents_of "$dir/lauf")'"

# The list edited: Pos1 marks the first row, Strg+Pfeil runter twice moves it to the end, Pfeil hoch marks the
# row above, Entf removes that one, and the last row dragged onto the first moves there. Each step left out gives
# another order. The join then follows the new order; the proposal stays the drop's.
for n in 1 2 3; do printf "stueck$n-" >"$dir/stueck.00$n"; done
xdotool key alt+l
drop_onto_list "$dir/stueck.001" "$dir/stueck.002" "$dir/stueck.003"
# A row, in the layout's pixels at 120 dpi: 16 high from the list's top.
row_centre() { control_centre "$win" 0 $(($1 * 16)) 200 16; }
read -r x y < <(row_centre 2)
click_at "$x" "$y"  # marks the third row and gives the list the focus
xdotool key Home ctrl+Down ctrl+Down Up Delete
read -r x0 y0 < <(row_centre 0)
read -r x1 y1 < <(row_centre 1)
xdotool mousemove --sync "$x1" "$y1" mousedown 1
for step in 1 2 3 4; do
    xdotool mousemove --sync $((x1 + 10 * step)) "$y1"
    sleep 0.05
done
xdotool mousemove --sync "$x0" "$y0"
sleep 0.2
xdotool mouseup 1
sleep 0.3
xdotool key alt+k
wait_for '[[ "$(contents_of "$dir/stueck")" == stueck1-stueck2- ]]' 5 ||
    fail "the edited list was joined as '$(contents_of "$dir/stueck")'"

# A Ctrl+click takes the mark off the row (only the focus frame stays): Entf and Strg+Pfeil then change nothing.
read -r x0 y0 < <(row_centre 0)
click_at "$x0" "$y0"
xdotool mousemove --sync "$x0" "$y0" keydown ctrl click 1 keyup ctrl
xdotool key Delete ctrl+Down
rm -f "$dir/stueck"
xdotool key alt+k
wait_for '[[ "$(contents_of "$dir/stueck")" == stueck1-stueck2- ]]' 5 ||
    fail "keys on a row without its mark changed the list: joined as '$(contents_of "$dir/stueck")'"
echo "1 passed, 0 failed"

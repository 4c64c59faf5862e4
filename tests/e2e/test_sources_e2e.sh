#!/usr/bin/env bash
# The real program under Xvfb, filled as a user fills it: two parts typed into the real open dialog, a third
# dragged from another program, then Alt+K. The target must be the three parts byte for byte.
#   test_sources_e2e.sh KETTWERK DRAG_SOURCE ARTIFACT_DIR
source "$(dirname "$0")/e2e_lib.sh"
app="$1"
drag_source="$2"
artifacts="$3"
mkdir -p "$artifacts"

head -c 300000 /dev/urandom >"$E2E_WORK/film.avi.001"
head -c 1048577 /dev/urandom >"$E2E_WORK/film.avi.002"
printf 'Schluss' >"$E2E_WORK/anderer.teil.003"

e2e_start_xvfb
export XDG_RUNTIME_DIR="$E2E_WORK/xdg" && mkdir -m 700 "$XDG_RUNTIME_DIR"
cd "$E2E_WORK"
"$app" &
E2E_APP_PID=$!
"$drag_source" "$E2E_WORK/anderer.teil.003" &
drag_pid=$!
trap 'kill "$drag_pid" 2>/dev/null || true; e2e_cleanup' EXIT

wait_for '[[ -n "$(window_named "Dateien verkettieren")" && -n "$(window_named Ziehquelle)" ]]' ||
    fail "windows did not appear"
win="$(window_named "Dateien verkettieren")"
source_win="$(window_named Ziehquelle)"
xdotool windowmove --sync "$win" 0 0
xdotool windowfocus --sync "$win"

# Alt+D opens the open dialog (German: "Öffnen"); two quoted names and Enter confirm it.
xdotool key alt+d
wait_for '[[ -n "$(window_named "Öffnen")" ]]' || fail "Alt+D opened no dialog titled 'Öffnen'"
dialog="$(window_named "Öffnen")"
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool type --delay 10 "\"$E2E_WORK/film.avi.001\" \"$E2E_WORK/film.avi.002\""
sleep 0.3
xdotool key Return
wait_for '[[ -z "$(window_named "Öffnen")" ]]' || fail "the open dialog did not close"

# A real XDND drag from the other program onto the list.
eval "$(xdotool getwindowgeometry --shell "$source_win")"
xdotool mousemove --sync $((X + 60)) $((Y + 60)) mousedown 1
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --sync $((X + 60 - step * 70)) $((Y + 60 - step * 30))
    sleep 0.05
done
xdotool mousemove --sync 80 120
sleep 0.2
xdotool mouseup 1
sleep 0.5

# The drop proposed the target from its name, replacing the dialog's proposal; Alt+K joins.
xdotool windowfocus --sync "$win"
xdotool key alt+k
wait_for '[[ "$(title_of "$win")" == "Fertig!" ]]' || fail "caption is '$(title_of "$win")', not 'Fertig!'"
[[ -f "$E2E_WORK/anderer.teil" ]] || fail "no target anderer.teil (the drop's proposal)"
cat "$E2E_WORK/film.avi.001" "$E2E_WORK/film.avi.002" "$E2E_WORK/anderer.teil.003" >"$E2E_WORK/erwartet"
cmp "$E2E_WORK/erwartet" "$E2E_WORK/anderer.teil" || fail "target differs from the three parts"

import -window "$win" "$artifacts/kettwerk-nach-dem-verkettieren.png" || echo "note: no screenshot taken"
echo "1 passed, 0 failed"

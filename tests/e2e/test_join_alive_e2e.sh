#!/usr/bin/env bash
# The real program under Xvfb with a window manager, during joins that take a while: it answers pings, repaints
# what another window uncovers, takes a drop, and keeps clicks, keys and a close request for after the join, in
# the order they came.
#   test_join_alive_e2e.sh KETTWERK X11_PING X11_CLOSE DRAG_SOURCE ARTIFACT_DIR
# The sources in memory, so that the copy is what takes the time; the targets in the temporary folder.
disk="${TMPDIR:-/tmp}"
free_gib() { df --output=avail -B1G "$1" 2>/dev/null | tail -n 1 | tr -d ' '; }
if [[ ! -d /dev/shm ]] || (($(free_gib /dev/shm) < 3 || $(free_gib "$disk") < 3)); then
    echo "SKIP: this test needs 3 GiB free in /dev/shm and in $disk (it joins 2 GiB from memory onto the disk)"
    exit 77
fi
export TMPDIR=/dev/shm
source "$(dirname "$0")/e2e_lib.sh"
app="$1"
x11_ping="$2"
x11_close="$3"
drag_source="$4"
artifacts="$5"
mkdir -p "$artifacts"
targets="$(mktemp -d "$disk/kettwerk-e2e-ziele-XXXXXX")"
E2E_REMOVE+=("$targets")

e2e_start_desktop
head -c 2G /dev/zero >gross.001
printf 'klein' >klein.003
printf 'abgelegt' >"$targets/abgelegt.004"

# --- A: a join of 2 GiB and a slow source. Pings, a repaint, a drop, and input that waits.
start_app "$app"
"$drag_source" "$targets/abgelegt.004" >"$E2E_WORK/ziehen.log" &
E2E_BACKGROUND+=($!)
wait_for '[[ -n "$(window_named Ziehquelle)" ]]' || fail "no drag source"
source_win="$(window_named Ziehquelle)"
xdotool windowmove --sync "$source_win" 700 400
slow_source "$E2E_WORK/lang.002" 1M
fill "$win" "$targets/ziel" "$E2E_WORK/gross.001" "$E2E_WORK/lang.002" "$E2E_WORK/klein.003"
xdotool key alt+k
took="$("$x11_ping" "$win" 1000)" || fail "no answer to a ping while 2 GiB are copied"
echo "ping answered during the copy after $took ms"
wait_for '[[ "$(title_of "$win")" == "Bearbeitet: $E2E_WORK/gross.001" ]]' 60 ||
    fail "caption is '$(title_of "$win")' while the slow source is read"
took="$("$x11_ping" "$win" 1000)" || fail "no answer to a ping while the slow source waits"
echo "ping answered while the slow source waits after $took ms"

# Another window over the list and away again: what it uncovered is painted again within half a second.
import -window "$win" "$artifacts/waehrend-verdeckt-vorher.png"
xdotool windowmove --sync "$source_win" 40 40
sleep 0.3
xdotool windowmove --sync "$source_win" 700 400
sleep 0.5
import -window "$win" "$artifacts/waehrend-verdeckt-nachher.png"
differing="$(compare -metric AE "$artifacts/waehrend-verdeckt-vorher.png" "$artifacts/waehrend-verdeckt-nachher.png" \
    null: 2>&1 || true)"
[[ "$differing" == 0 ]] || fail "after the other window went away, $differing pixels differ"

# A drop during the join is taken at once.
read -r x y < <(list_centre "$win")
drag_to "$source_win" "$x" "$y"
wait_for 'grep -q genommen "$E2E_WORK/ziehen.log"' 5 || fail "the drop during the join was not taken"

# Alt+K, a click on "Liste löschen", Alt+K: nothing happens before the join ends.
xdotool windowactivate --sync "$win"
read -r x y < <(clear_button "$win")
xdotool key alt+k mousemove --sync "$x" "$y" click 1 key alt+k
settled "$win"
[[ "$(title_of "$win")" == "Bearbeitet: $E2E_WORK/gross.001" ]] || fail "input was handled during the join"
[[ ! -e "$targets/abgelegt" ]] || fail "a second join started during the first"
slow_source_end "$E2E_WORK/lang.002"

# Then in order: the list with the drop joined into the drop's proposal, the list cleared, the empty list joined.
wait_for '[[ -e "$targets/abgelegt" && ! -s "$targets/abgelegt" && "$(title_of "$win")" == "Fertig!" ]]' 120 ||
    fail "after the join: caption '$(title_of "$win")', abgelegt $(stat -c %s "$targets/abgelegt" 2>&1)"
expected=$((2 * 1024 * 1024 * 1024 + 1024 * 1024 + 5))
[[ "$(stat -c %s "$targets/ziel")" == "$expected" ]] || fail "the first target has $(stat -c %s "$targets/ziel") bytes"
import -window "$win" "$artifacts/nach-der-warteschlange.png" || true
stop_app
rm -f "$targets"/ziel "$targets"/abgelegt

# --- B: an accelerator clicks at once, before a click given right after it.
start_app "$app"
fill "$win" "$targets/sofort" "$E2E_WORK/klein.003"
read -r x y < <(clear_button "$win")
xdotool key alt+k mousemove --sync "$x" "$y" click 1
wait_for '[[ "$(contents_of "$targets/sofort")" == klein ]]' 10 ||
    fail "Alt+K then a click on 'Liste löschen' left '$(contents_of "$targets/sofort")'"
# Alt+Shift+K is the same accelerator (the list is empty now: the join empties the target).
xdotool key alt+shift+k
wait_for '[[ -f "$targets/sofort" && ! -s "$targets/sofort" ]]' 10 || fail "Alt+Shift+K did not join"

# Alt+K, Alt+K, a click on "Liste löschen" during a join: the second join still has the whole list.
slow_source "$E2E_WORK/lang.002" 1M
fill "$win" "$targets/zweimal" "$E2E_WORK/lang.002" "$E2E_WORK/klein.003"
xdotool key alt+k
settled "$win"
xdotool key alt+k mousemove --sync "$x" "$y" click 1
settled "$win"
slow_source_end "$E2E_WORK/lang.002"
wait_for '[[ "$(title_of "$win")" == "Fertig!" && "$(contents_of "$targets/zweimal")" == klein ]]' 20 ||
    fail "the second join did not run on the whole list: $(stat -c %s "$targets/zweimal" 2>&1) bytes"

# --- C: a close request during a join ends the program after the join, with the target complete.
slow_source "$E2E_WORK/lang.002" 3M
fill "$win" "$targets/ende" "$E2E_WORK/lang.002"
xdotool key alt+k
settled "$win"
"$x11_close" "$win"
settled "$win"
kill -0 "$E2E_APP_PID" 2>/dev/null || fail "the program ended during the join"
slow_source_end "$E2E_WORK/lang.002"
expect_ended "a close during the join" 20
[[ "$(stat -c %s "$targets/ende")" == $((3 * 1024 * 1024)) ]] || fail "the target has $(stat -c %s "$targets/ende") bytes"
echo "1 passed, 0 failed"

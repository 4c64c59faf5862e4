#!/usr/bin/env bash
# Escape during a join on the real program under Xvfb with a window manager, while the join waits for a slow
# pipe: it asks at once (the question read as a screen reader reads it); "Nein" lets the join end whole, "Ja"
# stops it, removes the target and says so in the caption, with no box; the program goes on and its next join
# works.
#   test_stop_e2e.sh KETTWERK AT_BOX_TEXT
# Runs in a session of its own (in_own_session.sh), on whose bus the accessibility bus is started.
source "$(dirname "$0")/e2e_lib.sh"
app="$1"
at_box_text="$2"

e2e_start_desktop
dir="$E2E_WORK"
mib=$((1024 * 1024))
printf 'klein' >klein.003
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# Escape in the window during the held join; returns once the question is open.
ask_to_stop() {
    xdotool windowactivate --sync "$win" key Escape
    wait_for '[[ -n "$(window_named Kettwerk)" ]]' 10 || fail "$1: Escape during the join asked nothing"
    xdotool windowactivate --sync "$(window_named Kettwerk)"
}

# 1. "Nein" (Return: the default): the join goes on and ends whole once the pipe ends.
start_held_join "$dir/klein.003"
ask_to_stop "Nein"
said="$("$at_box_text" Kettwerk Kettwerk)" || fail "the question cannot be read"
[[ "$said" == *"Soll die Verkettung abgebrochen werden?"*"Die unvollständige Zieldatei wird dann gelöscht."* ]] ||
    fail "the question says '$said'"
xdotool key Return
wait_for '[[ -z "$(window_named Kettwerk)" ]]' 10 || fail "Nein: the question did not close"
release
wait_for '[[ "$(title_of "$win")" == "Fertig!" ]]' 20 || fail "Nein: the join did not end: $(title_of "$win")"
[[ "$(size_of "$dir/T1")" == $((mib + 5)) ]] || fail "Nein: T1 has $(size_of "$dir/T1")"
echo "ok: Nein lets the join end whole"
stop_app

# 2. "Ja" (Alt+J): the join stops while it waits for the pipe, T1 is gone, the caption says so and no box opens;
#    the program goes on, and a join started afterwards works.
start_held_join "$dir/klein.003"
ask_to_stop "Ja"
xdotool key alt+j
wait_for '[[ "$(title_of "$win")" == "Verkettung abgebrochen, Zieldatei gelöscht" ]]' 10 ||
    fail "Ja: the caption is '$(title_of "$win")'"
[[ ! -e "$dir/T1" ]] || fail "Ja: T1 is left with $(size_of "$dir/T1") bytes"
[[ -z "$(window_named Kettwerk)" ]] || fail "Ja: a box is open"
kill -0 "$E2E_APP_PID" 2>/dev/null || fail "Ja: the program ended"
release
xdotool windowactivate --sync "$win" key alt+l
fill "$win" "$dir/T1" "$dir/klein.003"
xdotool key alt+k
wait_for '[[ "$(contents_of "$dir/T1")" == klein ]]' 20 || fail "the join after the stop: T1 holds $(contents_of "$dir/T1")"
echo "ok: Ja stops the join and removes the target; the next join works"
stop_app
echo "2 passed, 0 failed"

#!/usr/bin/env bash
# The real program under Xvfb with a window manager, while a join waits for a slow pipe: what the user does
# meanwhile (keys, clicks, real drops from another program, a press through the accessibility bus, close
# requests) runs after the join, in the order it was given, also when the join fails or another window became
# active. A second close request asks whether to end at once; losing the X server lets the join finish first.
#   test_queue_e2e.sh KETTWERK X11_CLOSE DRAG_SOURCE AT_PRESS
# Runs in a session of its own (in_own_session.sh), on whose bus the accessibility bus is started.
source "$(dirname "$0")/e2e_lib.sh"
app="$1"
x11_close="$2"
drag_source="$3"
at_press="$4"

e2e_start_desktop
dir="$E2E_WORK"
mib=$((1024 * 1024))
printf 'WICHTIG' >X
printf 'teil1-' >X.001
printf 'teil2-' >X.zwei  # no part number: a part added alone would bring the parts after it
printf 'klein' >klein.003


# A window from which FILE can be dragged, away from the main window; sets `source_win`.
drag_source_for() {
    "$drag_source" "$1" >"$dir/ziehen.log" &
    E2E_DRAG_PID=$!
    E2E_BACKGROUND+=($!)
    wait_for '[[ -n "$(window_named Ziehquelle)" ]]' || fail "no drag source"
    source_win="$(window_named Ziehquelle)"
    xdotool windowmove --sync "$source_win" 700 400
}
end_drag_source() {
    kill "$E2E_DRAG_PID" 2>/dev/null || true
    wait "$E2E_DRAG_PID" 2>/dev/null || true
    wait_for '[[ -z "$(window_named Ziehquelle)" ]]' 5 || true
}
# Drags the drag source's file onto the list, waits until the drop was taken, and makes the main window active
# again, as a user who goes on typing there would.
drop_on_list() {
    : >"$dir/ziehen.log"
    local x y
    read -r x y < <(list_centre "$win")
    drag_to "$source_win" "$x" "$y"
    wait_for 'grep -q genommen "$dir/ziehen.log"' 5 || fail "the drop during the join was not taken"
    xdotool windowactivate --sync "$win"
}
click_clear() {
    local x y
    read -r x y < <(clear_button "$win")
    click_at "$x" "$y"
}

# Nothing given during the join may have run yet.
expect_nothing_ran() {
    sleep 0.5
    [[ "$(size_of "$dir/T1")" == "$mib" ]] || fail "$1: T1 has $(size_of "$dir/T1") bytes during the join"
    [[ "$(contents_of "$dir/X")" == WICHTIG ]] || fail "$1: X changed during the join"
    kill -0 "$E2E_APP_PID" 2>/dev/null || fail "$1: the program ended during the join"
}
next_case() {
    stop_app
    printf 'WICHTIG' >"$dir/X"
}

# 1. Alt+K, then a drop: the held Alt+K joins the list into T1 again (the pipe has no writer left: "klein");
#    then the drop appends X.001 and proposes X, which is untouched until the user joins again.
drag_source_for "$dir/X.001"
start_held_join "$dir/klein.003"
xdotool key alt+k
drop_on_list
expect_nothing_ran "Alt+K, drop"
release
wait_for '[[ "$(contents_of "$dir/T1")" == klein ]]' 20 || fail "Alt+K, drop: T1 has $(size_of "$dir/T1") bytes"
sleep 0.3
[[ "$(contents_of "$dir/X")" == WICHTIG ]] || fail "Alt+K, drop: X is '$(contents_of "$dir/X")'"
xdotool key alt+k
wait_for '[[ "$(contents_of "$dir/X")" == kleinteil1- ]]' 10 ||
    fail "Alt+K, drop: the drop was not appended and proposed; X is '$(contents_of "$dir/X")'"
echo "ok: Alt+K, then a drop"
next_case

# 2. "Liste löschen", a drop, Alt+K: the clear comes first, then the drop, then the join of the drop alone.
start_held_join "$dir/klein.003"
click_clear
drop_on_list
xdotool key alt+k
expect_nothing_ran "clear, drop, Alt+K"
release
wait_for '[[ "$(contents_of "$dir/X")" == teil1- ]]' 20 || fail "clear, drop, Alt+K: X is '$(contents_of "$dir/X")'"
echo "ok: clear, drop, Alt+K"
next_case
end_drag_source

# 3. Alt+D, then a drop of X.zwei: the dialog opens after the join and its choice comes first, the drop after it.
drag_source_for "$dir/X.zwei"
start_held_join "$dir/klein.003"
xdotool key alt+d
drop_on_list
expect_nothing_ran "Alt+D, drop"
[[ -z "$(window_named "Öffnen")" ]] || fail "Alt+D, drop: the dialog opened during the join"
release
wait_for '[[ -n "$(window_named "Öffnen")" ]]' 20 || fail "Alt+D, drop: the held Alt+D opened no dialog"
type_into_window "Öffnen" "\"$dir/X.001\""
xdotool key Return
wait_for '[[ -z "$(window_named "Öffnen")" ]]' || fail "Alt+D, drop: the dialog did not close"
xdotool windowactivate --sync "$win"
xdotool key alt+k
wait_for '[[ "$(contents_of "$dir/X")" == kleinteil1-teil2- ]]' 10 ||
    fail "Alt+D, drop: X is '$(contents_of "$dir/X")'"
echo "ok: Alt+D, then a drop"
next_case
end_drag_source

# 3b. Text typed into the target edit at a clicked place, then a drop: the drop's proposal replaces the text.
drag_source_for "$dir/X.001"
start_held_join "$dir/klein.003"
read -r x y < <(target_edit "$win")
click_at "$x" "$y"
xdotool type --delay 2 "zzz"
drop_on_list
expect_nothing_ran "typing, drop"
release
wait_for '[[ "$(title_of "$win")" == "Fertig!" ]]' 20 || fail "typing, drop: the join did not end"
xdotool key alt+k
wait_for '[[ "$(contents_of "$dir/X")" == kleinteil1- ]]' 10 || fail "typing, drop: X is '$(contents_of "$dir/X")'"
echo "ok: typing, then a drop"
next_case

# 4. Alt+K, then another window becomes active (a drag from a file manager activates it): the held Alt+K still
#    joins once the join has ended.
start_held_join "$dir/klein.003"
xdotool key alt+k
xdotool windowactivate --sync "$source_win"
expect_nothing_ran "Alt+K, other window active"
release
wait_for '[[ "$(contents_of "$dir/T1")" == klein ]]' 20 ||
    fail "Alt+K, other window active: the held join did not run; T1 has $(size_of "$dir/T1") bytes"
echo "ok: Alt+K, then another window active"
next_case
end_drag_source

# 5. A join that fails (a missing source): its error box comes first, then the held "Liste löschen" and the held
#    close request run, and the program ends.
start_held_join "$dir/fehlt.004" "$dir/klein.003"
click_clear
"$x11_close" "$win"
expect_nothing_ran "failed join"
release
wait_for '[[ -n "$(window_named Kettwerk)" ]]' 20 || fail "failed join: no error box"
kill -0 "$E2E_APP_PID" 2>/dev/null || fail "failed join: the program ended before the error box was confirmed"
xdotool windowactivate --sync "$(window_named Kettwerk)"
xdotool key Return
expect_ended "failed join, the held close request" 10
echo "ok: a failed join, then the held input"

# 6. Presses through the accessibility bus, as a screen reader makes them, wait like any input: "Verkettieren"
#    joins again after the join, then "Liste löschen" empties the list.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_held_join "$dir/klein.003"
binding="$("$at_press" Kettwerk Verkettieren)" || fail "no press of Verkettieren over AT-SPI"
# Its press bound to Alt+K; its focus, which Alt+K does not move, to nothing.
[[ "$(grep '^Press=' <<<"$binding")" == "Press=Alt+K" && -z "$(grep -v '^Press=' <<<"$binding" | grep -v '=$')" ]] ||
    fail "Verkettieren announces the key bindings: $binding"
"$at_press" Kettwerk "Liste löschen" >/dev/null || fail "no press of Liste löschen over AT-SPI"
expect_nothing_ran "presses over AT-SPI"
release
wait_for '[[ "$(contents_of "$dir/T1")" == klein ]]' 20 ||
    fail "presses over AT-SPI: the held join did not run; T1 has $(size_of "$dir/T1") bytes"
xdotool windowactivate --sync "$win"
xdotool key alt+k
wait_for '[[ "$(size_of "$dir/T1")" == 0 ]]' 10 || fail "presses over AT-SPI: the list was not cleared"
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON
echo "ok: presses over AT-SPI"
next_case

# 11. A second close request asks; a third and a signal meanwhile change nothing. "Nein" keeps waiting, and the
#     first request ends the program after the join,
#     with the target whole; "Ja" ends it at once, with the target as far as the join got, and exit code 2.
for answer in Nein Ja; do
    start_held_join "$dir/klein.003"
    "$x11_close" "$win"
    sleep 0.3
    "$x11_close" "$win"
    wait_for '[[ -n "$(window_named Kettwerk)" ]]' 10 || fail "second close: no question"
    # A third close and a signal while the question is open close nothing and ask nothing more.
    "$x11_close" "$win"
    kill -s TERM "$E2E_APP_PID"
    sleep 1
    xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$win" || fail "a third close hid the window"
    [[ "$(xdotool search --onlyvisible --name '^Kettwerk$' 2>/dev/null | wc -l)" == 1 ]] ||
        fail "a third close: $(xdotool search --onlyvisible --name '^Kettwerk$' 2>/dev/null | wc -l) questions"
    xdotool windowactivate --sync "$(window_named Kettwerk)"
    if [[ "$answer" == Nein ]]; then
        xdotool key Return  # "Nein" is the default
        sleep 0.5
        kill -0 "$E2E_APP_PID" 2>/dev/null || fail "second close, Nein: the program ended"
        release
        expect_ended "second close, Nein: the first request" 20
        expected=$((mib + 5))
    else
        xdotool key alt+j
        expect_ended "second close, Ja" 10 2  # a join cut short
        release
        expected=$mib
    fi
    [[ "$(size_of "$dir/T1")" == "$expected" ]] || fail "second close, $answer: T1 has $(size_of "$dir/T1") bytes"
    echo "ok: second close request, $answer"
done

# 8. The X server goes away during the join: the process lives until the join has finished, its target whole.
start_held_join "$dir/klein.003"
kill "$E2E_WM_PID" "$E2E_XVFB_PID"
wait "$E2E_XVFB_PID" 2>/dev/null || true
E2E_XVFB_PID=""
sleep 1
kill -0 "$E2E_APP_PID" 2>/dev/null || fail "X server gone: the program ended during the join"
release
wait_for '! kill -0 "$E2E_APP_PID" 2>/dev/null' 20 || fail "X server gone: the program did not end after the join"
E2E_APP_PID=""
[[ "$(size_of "$dir/T1")" == $((mib + 5)) ]] || fail "X server gone: T1 has $(size_of "$dir/T1") bytes"
echo "ok: the X server went away during the join"
echo "1 passed, 0 failed"

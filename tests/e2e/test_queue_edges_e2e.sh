#!/usr/bin/env bash
# The edges of the queue on the real program under Xvfb with a window manager, while a join waits for a slow
# pipe: presses through the accessibility bus (as a screen reader makes them) keep their place among keys, wait
# while a box or dialog is open, and nothing held is handed on behind one; dead keys typed on a German keyboard
# come out where the held input puts the focus; a drop during the question whether to end is taken; a join that
# ends behind another window asks for attention; a key held down during a join is one press.
#   test_queue_edges_e2e.sh KETTWERK DRAG_SOURCE AT_PRESS AT_ROWS X11_CLOSE AT_EDIT X11_PING
# Runs in a session of its own (in_own_session.sh), on whose bus the accessibility bus is started.
source "$(dirname "$0")/e2e_lib.sh"
app="$1"
drag_source="$2"
at_press="$3"
at_rows="$4"
x11_close="$5"
at_edit="$6"
x11_ping="$7"

e2e_start_desktop
dir="$E2E_WORK"
mib=$((1024 * 1024))
printf 'klein' >klein.003
printf 'teil1-' >X.001
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

rows() { "$at_rows" Kettwerk || echo none; }
rows_named() { "$at_rows" Kettwerk names || echo none; }
press() { "$at_press" Kettwerk "$1" >/dev/null || fail "no press of '$1' over AT-SPI"; }

joined_again() { wait_for '[[ "$(contents_of "$dir/T1")" == klein ]]' 20; }
next_case() {
    stop_app
}
confirm_box() {
    xdotool windowactivate --sync "$(window_named Kettwerk)"
    xdotool key Return
    wait_for '[[ -z "$(window_named Kettwerk)" ]]' 10 || fail "$1: the box did not close"
}

# 1. A press of "Verkettieren", then Alt+L at once: the press keeps its place, so the held join runs first (on
#    the whole list; the pipe has no writer left: "klein"), then the list is cleared.
start_held_join "$dir/klein.003"
press Verkettieren
xdotool key alt+l
settled "$win"
[[ "$(size_of "$dir/T1")" == "$mib" ]] || fail "press, Alt+L: T1 changed during the join"
release
joined_again || fail "press, Alt+L: the held join did not join the list; T1 has $(size_of "$dir/T1") bytes"
wait_for '[[ "$(rows)" == 0 ]]' 10 || fail "press, Alt+L: the list was not cleared after the join ($(rows) rows)"
echo "ok: a press, then a key"
next_case

# 2. During a join that fails: a new target name typed into the edit; while the error box is open, a press of
#    "Liste löschen". The box is open: nothing is cleared and nothing typed is lost. After OK the name is there and
#    the list is cleared: Alt+K creates NEU (empty) and leaves T1 alone.
start_held_join "$dir/fehlt.004" "$dir/klein.003"
read -r x y < <(target_edit "$win")
click_at "$x" "$y" key ctrl+a
xdotool type --delay 2 "$dir/NEU"
xdotool key Tab
release
wait_for '[[ -n "$(window_named Kettwerk)" ]]' 20 || fail "failed join: no error box"
press "Liste löschen"
settled "$win"
[[ "$(rows)" == 3 ]] || fail "failed join: the list changed while the box was open ($(rows) rows)"
confirm_box "failed join"
wait_for '[[ "$(rows)" == 0 ]]' 10 || fail "failed join: the press did not clear the list after OK"
xdotool windowactivate --sync "$win"
xdotool key alt+k
wait_for '[[ "$(size_of "$dir/NEU")" == 0 ]]' 10 || fail "failed join: the typed name was lost; NEU: $(size_of "$dir/NEU")"
[[ "$(size_of "$dir/T1")" == "$mib" ]] || fail "failed join: T1 was joined again ($(size_of "$dir/T1") bytes)"
echo "ok: a press while the error box is open, after held typing"
next_case

# 3. Alt+D, Alt+L during the join; the dialog opens after it; a press of "Verkettieren" while it is open waits
#    behind the held Alt+L: nothing is joined behind the dialog, and afterwards the empty list is joined.
start_held_join "$dir/klein.003"
xdotool key alt+d alt+l
release
wait_for '[[ -n "$(window_named "Öffnen")" ]]' 20 || fail "Alt+D, Alt+L: the held Alt+D opened no dialog"
wait_for '[[ "$(size_of "$dir/T1")" == $((mib + 5)) ]]' 10 || fail "Alt+D, Alt+L: the first join did not end"
press Verkettieren
settled "$win"
[[ "$(size_of "$dir/T1")" == $((mib + 5)) ]] || fail "Alt+D, Alt+L, press: a join ran behind the dialog"
[[ "$(rows)" == 2 ]] || fail "Alt+D, Alt+L, press: the list changed behind the dialog ($(rows) rows)"
activate_window "Öffnen"
xdotool key Escape
wait_for '[[ "$(size_of "$dir/T1")" == 0 ]]' 10 || fail "Alt+D, Alt+L, press: T1 has $(size_of "$dir/T1") bytes"
echo "ok: a press while the dialog of a held Alt+D is open"
next_case

# 4. A press of "Liste löschen" made just before the join ends, behind a held Alt+D: it clears the list after the
#    dialog, not while it is open.
start_held_join "$dir/klein.003"
xdotool key alt+d
press "Liste löschen"
release
wait_for '[[ -n "$(window_named "Öffnen")" ]]' 20 || fail "Alt+D, late press: no dialog"
settled "$win"
[[ "$(rows)" == 2 ]] || fail "Alt+D, late press: the list was cleared behind the dialog"
activate_window "Öffnen"
xdotool key Escape
wait_for '[[ "$(rows)" == 0 ]]' 10 || fail "Alt+D, late press: the list was not cleared after the dialog"
echo "ok: a press just before the end of the join"
next_case

# 5. German keyboard: during the join Shift+Tab into the edit (the focus was on a button, which takes no text),
#    "…/Caf", then the dead key ´ and e, then Alt+K: the held join writes Café, not Cafe.
setxkbmap de
start_held_join "$dir/klein.003"
xdotool key shift+Tab
xdotool type --delay 2 "$dir/Caf"
xdotool key dead_acute e
xdotool key alt+k
settled "$win"
release
wait_for '[[ "$(contents_of "$dir/Café")" == klein ]]' 20 ||
    fail "dead keys: no Café; the folder has: $(ls "$dir" | tr '\n' ' ')"
[[ ! -e "$dir/Cafe" ]] || fail "dead keys: the accent was lost (Cafe written)"
echo "ok: dead keys typed during the join"
next_case

# 5b. The other way round: the edit has the focus when the join starts; during it Tab (to a button), ´ e, Alt+K.
#     Typed live, the é would reach the button, which takes no text: the held join joins into T1, not into T1é.
start_app "$app"
slow_source "$dir/lang.002" 1M
fill "$win" "$dir/T1" "$dir/lang.002" "$dir/klein.003"
read -r x y < <(target_edit "$win")
click_at "$x" "$y" key End
xdotool key alt+k
wait_for '[[ "$(size_of "$dir/T1")" == "$mib" ]]' 20 || fail "dead keys after Tab: the join did not start"
xdotool key Tab dead_acute e alt+k
settled "$win"
release
joined_again || fail "dead keys after Tab: T1 was not joined again; the folder has: $(ls "$dir" | tr '\n' ' ')"
[[ ! -e "$dir/T1é" ]] || fail "dead keys after Tab: the é went into the edit it had left"
echo "ok: dead keys after a held Tab out of the edit"
next_case

# 5d. A dead key typed just before the join: "…/Caf" and ´ in the edit, then a press of "Verkettieren"; e during
#     the join finishes the sequence begun before it, and a after it is a letter of its own: the edit reads Caféa.
#     A key that breaks a sequence off is kept: ´ then x before the next join, and x is typed.
start_app "$app"
slow_source "$dir/lang.002" 1M
fill "$win" "$dir/T1" "$dir/lang.002" "$dir/klein.003"
read -r x y < <(target_edit "$win")
click_at "$x" "$y" key ctrl+a
xdotool type --delay 2 "$dir/Caf"
xdotool key dead_acute
press Verkettieren  # the focus stays in the edit
wait_for '[[ "$(size_of "$dir/Caf")" == "$mib" ]]' 20 || fail "dead key before the join: the join did not start"
xdotool key e
settled "$win"
release
wait_for '[[ "$(size_of "$dir/Caf")" == $((mib + 5)) ]]' 20 || fail "dead key before the join: the join did not end"
settled "$win"
xdotool key a
read -r x y < <(target_edit "$win")
click_at "$x" "$y" key End dead_acute x
wait_for '[[ "$("$at_edit" Kettwerk)" == "$dir/Caféa´x" || "$("$at_edit" Kettwerk)" == "$dir/Caféax" ]]' 10 ||
    fail "dead key before the join: the edit reads '$("$at_edit" Kettwerk)'"
setxkbmap us
echo "ok: a dead key typed just before the join"
next_case

# 5c. A row dragged within the list during the join (the third onto the first) moves there once the join is over,
#     and leaves no drag open behind it: the next click on "Liste löschen" clears the list.
for name in a b c; do printf "$name" >"$dir/$name.1"; done
start_held_join "$dir/a.1" "$dir/b.1" "$dir/c.1"
row_centre() { control_centre "$win" 0 $(($1 * 16)) 200 16; }
read -r x2 y2 < <(row_centre 2)
read -r x0 y0 < <(row_centre 0)
xdotool mousemove --sync "$x2" "$y2" mousedown 1
for step in 1 2 3 4; do
    xdotool mousemove --sync "$x2" $((y2 - (y2 - y0) * step / 4))
    sleep 0.05
done
xdotool mouseup 1
settled "$win"
release
wait_for '[[ "$(size_of "$dir/T1")" == $((mib + 3)) ]]' 20 || fail "row drag: the join did not end"
expected="$(printf '%s\n' "$dir/b.1" "$dir/lang.002" "$dir/a.1" "$dir/c.1")"
wait_for '[[ "$(rows_named)" == "$expected" ]]' 10 || fail "row drag: the rows read $(rows_named | tr '\n' ' ')"
read -r x y < <(clear_button "$win")
click_at "$x" "$y"
wait_for '[[ "$(rows)" == 0 ]]' 10 || fail "row drag: the click on 'Liste löschen' after it did not clear the list"
echo "ok: a row dragged during the join"
next_case

# 6. A drop during the question "Soll Kettwerk jetzt beendet werden?" is taken (the drag source hears so).
"$drag_source" "$dir/X.001" >"$dir/ziehen.log" &
dragger=$!
E2E_BACKGROUND+=("$dragger")
wait_for '[[ -n "$(window_named Ziehquelle)" ]]' || fail "no drag source"
source_win="$(window_named Ziehquelle)"
xdotool windowmove --sync "$source_win" 700 400
start_held_join "$dir/klein.003"
"$x11_close" "$win"
settled "$win"
"$x11_close" "$win"
wait_for '[[ -n "$(window_named Kettwerk)" ]]' 10 || fail "question: not asked"
# The top of the list, beside the question, which stands over the middle of the window.
read -r x y < <(control_centre "$win" 0 0 60 60)
drag_to "$source_win" "$x" "$y"
wait_for 'grep -q . "$dir/ziehen.log"' 5 || fail "question: the drag did not end"
grep -q genommen "$dir/ziehen.log" || fail "question: the drop was refused"
confirm_box "question"  # "Nein", the default
release
wait_for '! kill -0 "$E2E_APP_PID" 2>/dev/null' 20 || fail "question: the first close request did not run"
E2E_APP_PID=""
[[ "$(size_of "$dir/T1")" == $((mib + 5)) ]] || fail "question: T1 has $(size_of "$dir/T1") bytes"
echo "ok: a drop during the question"

# 7. A join that ends while another window is active asks for attention: the window manager's urgency, once the
#    join is over, and gone again when the window is activated; one that ends in the active window does not ask.
urgent() { xprop -id "$win" WM_HINTS _NET_WM_STATE | grep -qi 'urgency\|DEMANDS_ATTENTION'; }
next_case
start_held_join
# The other window is this case's own, and active before the join ends: activated again until the window manager
# says so (a busy machine may let an activation go by).
kill "$dragger" 2>/dev/null || true
wait_for '[[ -z "$(window_named Ziehquelle)" ]]' 10 || fail "attention: the last case's drag source stays"
"$drag_source" "$dir/X.001" >/dev/null &
E2E_BACKGROUND+=($!)
wait_for '[[ -n "$(window_named Ziehquelle)" ]]' || fail "attention: no other window"
other="$(window_named Ziehquelle)"
wait_for '{ xdotool windowactivate "$other" 2>/dev/null; [[ "$(xdotool getactivewindow 2>/dev/null)" == "$other" ]]; }' 10 ||
    fail "attention: the other window did not become active"
# Qt takes a window's loss of the focus a moment after it comes (a timer of its own, in case another of its
# windows takes it), later than a round trip: the program is asked, as a screen reader asks it.
wait_for '[[ "$("$(dirname "$at_rows")/at_active.py" Kettwerk)" == no ]]' 10 ||
    fail "attention: the program still takes its window for the active one"
! urgent || fail "attention: the window asks for it before the join has ended"
release
wait_for urgent 20 || fail "attention: a join that ended behind another window did not ask for it"
xdotool windowactivate --sync "$win"
wait_for '! urgent' 10 || fail "attention: the window still asks for it once activated"
xdotool key alt+l alt+k  # the list's pipe has no writer any more
wait_for '[[ "$(title_of "$win")" == "Fertig!" && "$(size_of "$dir/T1")" == 0 ]]' 20 || fail "attention: no second join"
settled "$win"
! urgent || fail "attention: a join that ended in the active window asked for it"
echo "ok: attention after a join that ended behind another window"
next_case

# 8. Entf held down for 1.5 s during the join (the X server repeats it): one press, one row gone after the join.
start_app "$app"
rm -f "$dir/T1"
slow_source "$dir/lang.002" 1M
fill "$win" "$dir/T1" "$dir/lang.002" "$dir/klein.003" "$dir/X.001"
read -r x y < <(list_centre "$win")
click_at "$x" "$y"
wait_for '[[ "$(rows)" == 3 ]]' 10 || fail "held Entf: the list has $(rows) rows before the join"
xdotool key alt+k
wait_for '[[ "$(size_of "$dir/T1")" == "$mib" ]]' 20 || fail "held Entf: the join did not start"
xdotool keydown Delete
sleep 1.5
xdotool keyup Delete
release
wait_for '[[ "$(title_of "$win")" == "Fertig!" ]]' 20 || fail "held Entf: the join did not end"
wait_for '[[ "$(rows)" == 2 ]]' 10 || fail "held Entf: $(rows) rows after the join, not 2"
settled "$win"
[[ "$(rows)" == 2 ]] || fail "held Entf: $(rows) rows after the join, not 2"
echo "ok: a key held down during a join is one press"

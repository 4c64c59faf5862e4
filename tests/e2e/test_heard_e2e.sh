#!/usr/bin/env bash
# The real program under Xvfb with a window manager, listened to over AT-SPI as a screen reader listens: a join
# of 300 small sources is told at a pace a listener can follow (a few captions, not 600 changes), the caption of a
# source before a long one while that one is copied, and the end, also of a join that failed; and the desktop's
# launcher entry shows the share of a join, rising, and nothing once it has ended; nothing for a join with a pipe
# among its sources, and no bar after a failure; a join that ends while another window is active is told as a
# desktop notification, once.
#   test_heard_e2e.sh KETTWERK DRAG_SOURCE AT_LISTEN
# Runs in a session of its own (in_own_session.sh), on whose bus the accessibility bus is started.
source "$(dirname "$0")/e2e_lib.sh"
app="$1"
drag_source="$2"
at_listen="$3"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

e2e_start_desktop
dir="$E2E_WORK"
printf 'eins' >a.001
files=("$dir/a.001" "$dir/lang.002")
for i in $(seq 100 399); do
    printf 'x' >"klein.$i"
    files+=("$dir/klein.$i")
done
heard="$dir/gehört.log"

# Listens from before the program starts: the program learns which events anybody listens to when it starts, and
# a listener that comes later may miss what is told before the program has heard of it.
"$at_listen" Kettwerk 120 >"$heard" 2>"$dir/zuhören.err" &
E2E_BACKGROUND+=($!)
wait_for 'grep -q bereit "$heard"' 20 || fail "the listener did not start: $(cat "$dir/zuhören.err")"
# What was heard since the mark: the lines after it.
mark() { heard_from=$(($(wc -l <"$heard") + 1)); }
since_mark() { tail -n +"$heard_from" "$heard"; }

start_app "$app"
slow_source "$dir/lang.002" 1M
drop_onto_list "${files[@]}"
read -r x y < <(target_edit "$win")
click_at "$x" "$y" key ctrl+a
xdotool type --delay 2 "$dir/ziel"

mark
xdotool key alt+k
wait_for 'since_mark | grep -qx "name Bearbeitet: $dir/a.001"' 5 ||
    fail "while the long source is copied, the caption before it was not told: $(since_mark)"
slow_source_end "$dir/lang.002"
wait_for 'since_mark | grep -qx "name Fertig!"' 20 || fail "the end of the join was not told: $(since_mark | tail -n 5)"
sleep 0.5
names="$(since_mark | grep -c '^name ')"
((names <= 5)) || fail "$names captions were told for one join: $(since_mark | grep '^name ' | head -n 10)"
since_mark | grep -qx "row $dir/klein.399" ||
    fail "the last marked row was not told: $(since_mark | grep '^row ' | tail -n 3)"
[[ "$(since_mark | grep -c -x "name Fertig!")" == 1 && "$(since_mark | grep '^row \|^name ' | tail -n 1)" == "name Fertig!" ]] ||
    fail "the end was not told once, after the last row: $(since_mark | tail -n 4)"
echo "heard during the join: $(since_mark | grep -c .) lines, $names of them captions"

# A join that fails after its first source: what the caption says then is told, not the "Fertig!" of before.
xdotool key alt+l
printf 'eins' >"$dir/b.001"
xdotool key alt+d
type_into_window "Öffnen" "\"$dir/b.001\" \"$dir/fehlt.002\""
xdotool key Return
wait_for '[[ -z "$(window_named "Öffnen")" ]]' || fail "the open dialog did not close"
mark
xdotool windowactivate --sync "$win"
xdotool key alt+k
wait_for '[[ -n "$(window_named Kettwerk)" ]]' 10 || fail "no error box"
activate_window Kettwerk
# What the window showed when the join ended (the source that failed is marked) is told then, before the box
# opens, not a pace interval later. The box stays open until the listener has read its name.
wait_for 'since_mark | grep -qx "window Kettwerk"' 10 || fail "the error box was not heard opening: $(since_mark)"
since_mark | sed '/^window Kettwerk$/q' | grep -qx "row $dir/fehlt.002" ||
    fail "the failed source was not told before the box opened: $(since_mark)"
xdotool key Return
wait_for 'since_mark | grep -qx "name Bearbeitet: $dir/b.001"' 5 ||
    fail "after the failed join its caption was not told: $(since_mark)"

# The launcher entry, as a dock hears it on the session bus: one line a signal, "an" with the share, or "aus".
dbus-monitor --session "type='signal',interface='com.canonical.Unity.LauncherEntry',member='Update'" 2>/dev/null |
    awk -W interactive 'function tell() { print (shown == "true" ? "an " share : "aus") }
        /member=Update/ { if (n++) tell(); shown = ""; share = "" }
        /"progress-visible"/ { getline; shown = $NF }
        /"progress" *$/ { getline; share = $NF }' >"$dir/starter.log" &
E2E_BACKGROUND+=($!)
sleep 1
xdotool windowactivate --sync "$win" key alt+l
head -c 3000000 /dev/zero >"$dir/c.001"
head -c 1000000 /dev/zero >"$dir/c.002"
xdotool key alt+d
type_into_window "Öffnen" "\"$dir/c.001\" \"$dir/c.002\""
xdotool key Return
wait_for '[[ -z "$(window_named "Öffnen")" ]]' || fail "the open dialog did not close"
xdotool windowactivate --sync "$win" key alt+k
wait_for '[[ "$(size_of "$dir/c")" == 4000000 ]]' 10 || fail "launcher: the join did not run"
# The next signal ends the line of the last one.
sleep 1
xdotool key alt+l alt+k
wait_for 'grep -qx aus "$dir/starter.log"' 10 || fail "launcher: heard $(cat "$dir/starter.log")"
# The share from 0, rising, to 1 (in place of the failure before; the shares between come as fast as the machine
# copies), then nothing.
sed '/^aus$/q' "$dir/starter.log" | awk 'NR == 1 && $0 != "an 0" { bad = 1 } /^an / { if ($2 < last) bad = 1; last = $2 }
    /^aus$/ { ended = 1 } END { exit !(ended && last == 1 && !bad) }' ||
    fail "launcher: the share was shown as $(tr '\n' '|' <"$dir/starter.log")"

# One big part (768 MiB, without blocks of its own) moves the share while it is copied: the dock hears shares
# between 0 and 1 before the join ends, not 0 until the part is done.
heard_before="$(wc -l <"$dir/starter.log")"
truncate -s 768M "$dir/gross.001"
xdotool key alt+l alt+d
type_into_window "Öffnen" "$dir/gross.001"
xdotool key Return
wait_for '[[ -z "$(window_named "Öffnen")" ]]' || fail "the open dialog did not close"
xdotool windowactivate --sync "$win" key alt+k
wait_for '[[ "$(size_of "$dir/gross")" == 805306368 ]]' 60 || fail "launcher: the join of one big part did not run"
sleep 1
xdotool key alt+l alt+k
# The join's lines: from its first share to the "aus" after it.
big_join() { tail -n +"$((heard_before + 1))" "$dir/starter.log" | sed -n '/^an /,/^aus$/p'; }
wait_for 'big_join | grep -qx aus' 10 || fail "launcher: after the big part heard $(big_join | tr '\n' '|')"
big_join | awk 'NR == 1 && $0 != "an 0" { bad = 1 } /^an / { if ($2 < last) bad = 1; last = $2; if ($2 > 0 && $2 < 1) between++ }
    END { exit !(between >= 2 && last == 1 && !bad) }' ||
    fail "launcher: the big part's share was shown as $(big_join | tr '\n' '|')"
rm -f "$dir/gross.001" "$dir/gross"

# A join with a pipe among its sources has no share to tell: the dock hears no bar (no share that is not a
# number), and nothing after it. A failed join takes its bar away too: the box asks for attention on its own.
# Each joins two sources, the last of which decides.
#   launcher_of_join SOURCE...
launcher_of_join() {
    heard_before="$(wc -l <"$dir/starter.log")"
    fill "$win" "$dir/T2" "$dir/c.002" "$@"
    xdotool key alt+k
}
# The next signal ends the line of the last one: the end of a join is heard once the next join starts.
heard_of_join() { tail -n +"$((heard_before + 1))" "$dir/starter.log"; }
slow_source "$dir/lang.003" 1M
launcher_of_join "$dir/lang.003"
wait_for '[[ "$(size_of "$dir/T2")" == $((1000000 + 1024 * 1024)) ]]' 20 || fail "launcher: the pipe join did not run"
slow_source_end "$dir/lang.003"
wait_for '[[ "$(title_of "$win")" == "Fertig!" ]]' 20 || fail "launcher: the pipe join did not end"
xdotool key alt+l alt+k
wait_for '(($(heard_of_join | wc -l) >= 1))' 10 || fail "launcher: nothing heard of the pipe join"
[[ -z "$(heard_of_join | grep -v '^aus$')" ]] || fail "launcher: a pipe join showed $(heard_of_join | tr '\n' '|')"
launcher_of_join "$dir/fehlt.003"
wait_for '[[ -n "$(window_named Kettwerk)" ]]' 10 || fail "launcher: the failing join made no box"
xdotool key Return
wait_for '[[ -z "$(window_named Kettwerk)" ]]' 10 || fail "launcher: the box did not close"
xdotool windowactivate --sync "$win" key alt+l alt+k
wait_for 'heard_of_join | grep -qx aus' 10 || fail "launcher: after a failure heard $(heard_of_join | tr '\n' '|')"
heard_of_join | awk '/^an / { shown = 1 } /^aus$/ && shown { gone = 1 } END { exit !gone }' ||
    fail "launcher: the failed join was shown as $(heard_of_join | tr '\n' '|')"

# A join that ends while the user works in another window is told by the desktop's notification service, once:
# "Fertig!", or a failure's text as its box says it; with the desktop entry's name. A join that ends in the active
# window tells nothing. The launcher's signals are heard beside the notices: what the program sends comes in the
# order it sent it, so once a later join's signal is heard, a notice that was to come is there.
dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
    "type='signal',interface='com.canonical.Unity.LauncherEntry',member='Update'" 2>/dev/null |
    awk -W interactive '/member=Notify/ { k = 0; notice = 1; next } /member=Update/ { print "update"; notice = 0; next }
        notice && /^ *string "/ { k++; if (k == 3) { sub(/^ *string "/, ""); sub(/"$/, ""); print "notice " $0 } }
        notice && /"desktop-entry"/ { getline; print "entry " $NF }' >"$dir/notices.log" &
E2E_BACKGROUND+=($!)
notices() { grep -c '^notice ' "$dir/notices.log" || true; }
# Lists only [lang.004, LAST] for T3 and starts the join; once it waits on the pipe, another window is made active.
join_elsewhere() {
    xdotool windowactivate --sync "$win" key alt+l
    slow_source "$dir/lang.004" 1K
    fill "$win" "$dir/T3" "$dir/lang.004" "$1"
    xdotool key alt+k
    wait_for '[[ "$(size_of "$dir/T3")" == 1024 ]]' 20 || fail "notice: the join did not start"
    [[ -n "${E2E_DRAGGER:-}" ]] && kill "$E2E_DRAGGER" 2>/dev/null
    "$drag_source" "$dir/a.001" >/dev/null &
    E2E_DRAGGER=$!
    E2E_BACKGROUND+=("$E2E_DRAGGER")
    activate_window Ziehquelle
    # Qt takes the loss of the focus a moment later, by a timer of its own: the program is asked.
    wait_for '[[ "$("$(dirname "$at_listen")/at_active.py" Kettwerk)" == no ]]' 10 ||
        fail "notice: the program still takes its window for the active one"
    slow_source_end "$dir/lang.004"
}
wait_for '[[ -s "$dir/notices.log" ]] || { xdotool windowactivate --sync "$win" key alt+l alt+k; sleep 0.2; false; }' 10 ||
    fail "notice: the listener hears nothing"
join_elsewhere "$dir/c.002"
wait_for '(($(notices) == 1))' 20 || fail "notice: a join that ended elsewhere was not told: $(cat "$dir/notices.log")"
grep -qx 'notice Fertig!' "$dir/notices.log" || fail "notice: the end was told as $(grep '^notice' "$dir/notices.log")"
grep -qx 'entry "de.kettwerk.kettwerk"' "$dir/notices.log" || fail "notice: without the desktop entry"
join_elsewhere "$dir/fehlt.004"
wait_for '(($(notices) == 2))' 20 || fail "notice: a failure elsewhere was not told: $(cat "$dir/notices.log")"
grep -qx "notice Datei nicht gefunden." "$dir/notices.log" ||
    fail "notice: the failure was told as $(grep '^notice' "$dir/notices.log" | tail -n 1)"
activate_window Kettwerk
xdotool key Return
wait_for '[[ -z "$(window_named Kettwerk)" ]]' 10 || fail "notice: the box did not close"
# In the active window: nothing told, up to the signal of the join after it.
xdotool windowactivate --sync "$win" key alt+l
fill "$win" "$dir/T3" "$dir/c.002"
xdotool key alt+k
wait_for '[[ "$(title_of "$win")" == "Fertig!" ]]' 20 || fail "notice: the join in the window did not end"
updates="$(grep -c '^update' "$dir/notices.log")"
xdotool key alt+l alt+k
wait_for '(($(grep -c "^update" "$dir/notices.log") > updates))' 10 || fail "notice: the launcher went silent"
(($(notices) == 2)) || fail "notice: a join in the active window was told: $(grep '^notice' "$dir/notices.log" | tail -n 1)"
echo "1 passed, 0 failed"

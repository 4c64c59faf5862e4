#!/usr/bin/env bash
# A join held by a slow pipe, on the real program under wine, and what may end it. The end of the Windows session,
# with the messages sent as the system sends them: asked whether the session may end (wineboot --end-session), a
# join answers "not yet" and finishes its target whole; a session that ends all the same (end_session.exe: the
# question, then WM_ENDSESSION as after "Trotzdem abmelden") ends the join at once, its target as far as it got and
# never "Fertig!", with exit code 2. Outside a join the session may end, and the program ends as a close does.
# Escape during the join asks whether to stop it: "Nein" lets it end whole, "Ja" breaks off the read it waits in
# and removes the target.
#   test_held_join_e2e.sh PORTABLE-FOLDER QT-FOLDER END_SESSION.EXE
source "$(dirname "$0")/../e2e_lib.sh"
source "$(dirname "$0")/windows_lib.sh"
folder="$(realpath "$1")" qt="$(realpath "$2")" end_session="$(realpath "$3")"
exe="$folder/kettwerk.exe"
mib=$((1024 * 1024))

e2e_start_desktop
wine_prefix "$qt"
w="$(windows_path "$E2E_WORK")"
dir="$E2E_WORK"
printf 'drei' >teil.003

# Lists [lang.002 (a pipe that sends 1 MiB and then stays open, or trickles TRICKLE bytes), teil.003] for T1 and
# starts the join; returns once the MiB is in T1.
#   start_held_windows_join [TRICKLE]
start_held_windows_join() {
    start_windows_app "$exe"
    rm -f T1
    slow_source "$dir/lang.002" 1M "${1:-0}"
    xdotool key alt+d
    type_into_wine_window "Öffnen" "\"$w\\lang.002\" \"$w\\teil.003\""
    xdotool key Return
    wait_for '[[ -z "$(window_named "Öffnen")" ]]' 30 || fail "the open dialog did not close"
    local x y
    read -r x y < <(target_edit "$win")
    xdotool windowactivate --sync "$win"
    sleep 1
    click_at "$x" "$y" key ctrl+a
    xdotool type --delay 2 "$w\\T1"
    xdotool key alt+k
    wait_for '[[ "$(size_of T1)" =~ ^[0-9]+$ ]] && (($(size_of T1) >= mib))' 30 ||
        fail "the join did not start: T1 has $(size_of T1) bytes"
}

# 1. Asked during a join: not yet. The program goes on, and its target is whole once the pipe ends.
start_held_windows_join
"$wine" wineboot --end-session >>"$dir/wineboot.log" 2>&1 || true
sleep 2
kill -0 "$E2E_APP_PID" 2>/dev/null || fail "asked whether the session may end, the program ended during its join"
[[ "$(size_of T1)" == "$mib" ]] || fail "asked whether the session may end: T1 has $(size_of T1) bytes"
release
wait_for '[[ "$(title_of "$win")" == "Fertig!" ]]' 30 || fail "the join did not end after the session's question"
[[ "$(size_of T1)" == $((mib + 4)) ]] || fail "after the session's question T1 has $(size_of T1) bytes"
close_windows_app
echo "ok: a session's question during a join is answered 'not yet'"

# 1b. Two close requests during a join: the question, in German as the package's translations of Qt make it, with
#     the system's warning icon. Its text is read from the screen with OCR; its buttons by their letters: Alt+J is
#     "&Ja" (Qt's own "&Yes" has no J), which ends the program at once, with exit code 2 and the target as far as
#     it got.
start_held_windows_join
xdotool windowactivate --sync "$win" key alt+F4
sleep 0.5
xdotool windowactivate --sync "$win" key alt+F4
wait_for '[[ -n "$(window_named Kettwerk)" ]]' 30 || fail "two close requests during a join: no question"
question="$(window_named Kettwerk)"
sleep 1  # drawn
import -window "$question" "$dir/frage.png"
convert "$dir/frage.png" -scale 200% "$dir/frage-gross.png"
python3 "$WINDOWS_LIB_DIR/read_captions.py" "$dir/frage-gross.png" "Soll Kettwerk jetzt beendet werden?" \
    "Die Zieldatei bleibt dann unvollständig." || fail "the question is not in German"
# The system's warning icon, an orange triangle, at the box's top left; the shell's stock icon that Qt's style
# asks for is a grey document's under wine.
saturation="$(convert "$dir/frage.png" -crop 40x40+0+0 +repage -colorspace HSL -channel G -separate +channel \
    -format '%[fx:mean]' info:)"
awk -v s="$saturation" 'BEGIN { exit !(s > 0.15) }' ||
    fail "the question shows no warning icon of the system (colour saturation $saturation at its top left)"
xdotool windowactivate --sync "$question" key alt+j
expect_ended "Alt+J in the question" 30 2
release
[[ "$(size_of T1)" == "$mib" ]] || fail "after Ja T1 has $(size_of T1) bytes"
echo "ok: the question during a join is German, and its Ja ends the program at once"

# 2. The session ends all the same: the join ends at once, as "Ja" ends it.
start_held_windows_join
[[ "$("$wine" "$end_session" 2>>"$dir/wineboot.log" | tr -d '\r')" == 0 ]] ||
    fail "the session's question during a join was not answered 'not yet'"
expect_ended "the session ended during a join" 30 2
release
[[ "$(size_of T1)" == "$mib" ]] || fail "the session ended during a join: T1 has $(size_of T1) bytes"
echo "ok: a session that ends during a join ends it at once, with exit code 2"

# 3. Outside a join the session may end, and the program ends as a close does.
start_windows_app "$exe"
[[ "$("$wine" "$end_session" 2>>"$dir/wineboot.log" | tr -d '\r')" == 1 ]] ||
    fail "outside a join the session's question was not answered 'may end'"
expect_ended "the session ended outside a join" 30
echo "ok: outside a join the session ends the program as a close does"

# 4. Escape during a join asks, in German, whether to stop it. "Nein" (Return, the default): the join ends whole.
#    "Ja" (Alt+J): the join stops at its next read, T1 is gone, the caption says so, no box opens and the program
#    goes on. The pipe trickles there: wine breaks off a read that waits on a Windows pipe (the engine's stop suite
#    under wine), not one of a FIFO of the Unix side.
ask_to_stop() {
    xdotool windowactivate --sync "$win" key Escape
    wait_for '[[ -n "$(window_named Kettwerk)" ]]' 30 || fail "$1: Escape during the join asked nothing"
    activate_window Kettwerk
    sleep 1  # wine takes the focus a moment after the window manager has given it
}
start_held_windows_join
ask_to_stop Nein
import -window "$(window_named Kettwerk)" "$dir/abbrechen.png"
convert "$dir/abbrechen.png" -scale 200% "$dir/abbrechen-gross.png"
python3 "$WINDOWS_LIB_DIR/read_captions.py" "$dir/abbrechen-gross.png" "Soll die Verkettung abgebrochen werden?" \
    "Die unvollständige Zieldatei wird dann gelöscht." || fail "the question to stop is not in German"
xdotool key Return
wait_for '[[ -z "$(window_named Kettwerk)" ]]' 30 || fail "Nein: the question did not close"
release
wait_for '[[ "$(title_of "$win")" == "Fertig!" ]]' 30 || fail "Nein: the join did not end: '$(title_of "$win")'"
[[ "$(size_of T1)" == $((mib + 4)) ]] || fail "Nein: T1 has $(size_of T1) bytes"
close_windows_app
start_held_windows_join 4096
ask_to_stop Ja
xdotool key alt+j
wait_for '[[ "$(title_of "$win")" == "Verkettung abgebrochen, Zieldatei gelöscht" ]]' 30 ||
    fail "Ja: the caption is '$(title_of "$win")'"
[[ ! -e T1 ]] || fail "Ja: T1 is left with $(size_of T1) bytes"
[[ -z "$(window_named Kettwerk)" ]] || fail "Ja: a box is open"
kill -0 "$E2E_APP_PID" 2>/dev/null || fail "Ja: the program ended"
release
close_windows_app
echo "ok: Escape during a join asks; Nein lets it end whole, Ja stops it and removes the target"
echo "2 passed, 0 failed"

#!/usr/bin/env bash
# What Orca, the screen reader, says of a join on the real program under Xvfb with a window manager, judged by
# Orca's own log of what it spoke (its "SPEECH OUTPUT" lines): the start, the caption during a source that takes
# seconds, "Fertig!" once and last, whether the list or the "Verkettieren" button has the focus; and after a
# failed join, nothing that sounds like success.
#   test_orca_e2e.sh KETTWERK DRAG_SOURCE X11_CLOSE
# Runs in a session of its own (in_own_session.sh), on whose bus the accessibility bus is started.
source "$(dirname "$0")/e2e_lib.sh"
app="$1"
drag_source="$2"
x11_close="$3"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

e2e_start_desktop
dir="$E2E_WORK"
printf 'eins' >a.001
printf 'zwei' >a.002
log="$dir/orca.log"

# Orca with preferences of its own: no speech server (Orca logs what it would say all the same; the speech
# dispatcher has no voice here), and its debug file written a line at a time, which it otherwise buffers.
mkdir "$dir/orca"
cat >"$dir/orca/orca-customizations.py" <<'EOF'
import orca.debug
import orca.settings

if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
orca.settings.speechServerFactory = "keine"
orca.settings.speechFactoryModules = []
EOF
# Orca refuses to start beside another of the same user (another test command's, the user's own): then there is
# nothing to judge here.
if pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "SKIP: another Orca of this user runs on this machine, and Orca does not start beside it"
    exit 77
fi
orca -u "$dir/orca" --debug-file "$log" >"$dir/orca.out" 2>&1 &
E2E_BACKGROUND+=($!)
wait_for 'grep -q "SPEECH OUTPUT" "$log" 2>/dev/null' 30 || fail "Orca did not start: $(tail -n 5 "$dir/orca.out")"

# What Orca said since the mark, one utterance a line. Orca can fall behind; a step is judged once its log has
# been still for a second.
mark() { spoken_from=$(($(wc -l <"$log") + 1)); }
spoken() { tail -n +"$spoken_from" "$log" | sed -n "s/^.*SPEECH OUTPUT: '\(.*\)' *{'.*$/\1/p"; }
quiet() {
    local deadline=$((SECONDS + 60)) size
    while ((SECONDS < deadline)); do
        size="$(stat -c %s "$log")"
        sleep 1
        [[ "$size" == "$(stat -c %s "$log")" ]] && return 0
    done
    fail "Orca did not settle"
}
said() { spoken | grep -qxF "$1"; }
said_once() {
    local times
    times="$(spoken | grep -cxF "$1" || true)"
    ((times == 1)) || fail "$2: Orca said '$1' $times times: $(spoken | tr '\n' '|')"
}

start_app "$app"

# 1. From the list, a join whose last source takes seconds: the start, the caption while it is copied, and
#    "Fertig!" once, after the last row.
slow_source "$dir/lang.003" 1M
drop_onto_list "$dir/a.001" "$dir/a.002" "$dir/lang.003"
quiet
mark
xdotool key alt+k
wait_for 'said "Bearbeitet: $dir/a.002"' 10 || fail "list: the caption during the long source was not said: $(spoken)"
slow_source_end "$dir/lang.003"
wait_for 'said "Fertig!"' 10 || fail "list: the end was not said: $(spoken | tr '\n' '|')"
quiet
said_once "Verkettieren gestartet" "list"
said_once "Fertig!" "list"
[[ "$(spoken | tail -n 1)" == "Fertig!" ]] || fail "list: something was said after 'Fertig!': $(spoken | tr '\n' '|')"
[[ -z "$(spoken | grep -v '^left alt' | sort | uniq -d)" ]] || fail "list: a line twice: $(spoken | tr '\n' '|')"
echo "ok: from the list: $(spoken | tr '\n' '|')"

# 1b. Strg+↑ on the list's last row, the one the join marked last: the moved row is said, and nothing else (with
#     the row taken out and put back, Orca 48 said the row that took its place, "not selected", and before that
#     the stale caption and a count without the row).
mark
xdotool key ctrl+Up
wait_for 'spoken | grep -q "lang.003"' 10 || fail "list edit: the moved row was not said: $(spoken | tr '\n' '|')"
quiet
[[ "$(spoken | grep -v '^left control')" == "$dir/lang.003." ]] ||
    fail "list edit: Orca said $(spoken | tr '\n' '|')"
echo "ok: a list edit: $(spoken | tr '\n' '|')"

# 1c. Files handed over by a second start: how many arrived is said, once, by an Orca that speaks announcements
#     (48; Debian 12's 43 has none, nor does its Qt 6.4).
mark
"$app" "$dir/a.001" "$dir/a.002" </dev/null >"$dir/second.out" 2>&1 || fail "hand-over: the second start ended with $?"
if [[ "$(orca --version 2>/dev/null | grep -o '[0-9]\+' | head -n 1)" -ge 45 ]]; then
    wait_for 'said "2 Dateien hinzugefügt"' 10 || fail "hand-over: not said: $(spoken | tr '\n' '|')"
    quiet
    said_once "2 Dateien hinzugefügt" "hand-over"
    echo "ok: a hand-over: $(spoken | tr '\n' '|')"
else
    quiet
    echo "SKIP (in part): this Orca ($(orca --version 2>/dev/null)) speaks no announcements: $(spoken | tr '\n' '|')"
fi

# 2. From the focused "Verkettieren", with Enter: the same.
xdotool key alt+l
drop_onto_list "$dir/a.001" "$dir/a.002"
xdotool key Tab Tab Tab Tab  # the list, "Dateien hinzufügen", the target, "Zieldatei festlegen", "Verkettieren"
quiet
mark
xdotool key Return
wait_for 'said "Fertig!"' 10 || fail "button: the end was not said: $(spoken | tr '\n' '|')"
quiet
said_once "Verkettieren gestartet" "button"
said_once "Fertig!" "button"
[[ "$(contents_of "$dir/a")" == einszwei ]] || fail "button: the join wrote '$(contents_of "$dir/a")'"
echo "ok: from the button: $(spoken | tr '\n' '|')"

# 3. A join that fails at its first source: the box is said; after it is confirmed nothing sounds like success
#    (the caption still reads the "Fertig!" of before).
xdotool key alt+l
drop_onto_list "$dir/fehlt.001"
quiet
mark
xdotool key alt+k
wait_for '[[ -n "$(window_named Kettwerk)" ]]' 10 || fail "failure: no error box"
wait_for 'spoken | grep -q "Datei nicht gefunden"' 10 || fail "failure: the box was not said: $(spoken | tr '\n' '|')"
activate_window Kettwerk
xdotool key Return
wait_for '[[ -z "$(window_named Kettwerk)" ]]' 10 || fail "failure: the box did not close"
quiet
[[ "$(title_of "$win")" == "Fertig!" ]] || fail "failure: the caption changed to '$(title_of "$win")'"
! spoken | sed '1,/Datei nicht gefunden/d' | grep -q "Fertig" ||
    fail "failure: after the box Orca said: $(spoken | sed '1,/Datei nicht gefunden/d' | tr '\n' '|')"
# The window's own name, given back as the join failed, is read when the box closes, not told before it (Orca 43
# said it before the box) nor once more (Orca 48 said it after the box as well as with the window's focus).
! spoken | sed '/^alert Kettwerk/q' | grep -q "^Dateien verkettieren" ||
    fail "failure: the window's name was said before the box: $(spoken | tr '\n' '|')"
(($(spoken | grep -c "^Dateien verkettieren" || true) <= 1)) ||
    fail "failure: the window's name was said twice: $(spoken | tr '\n' '|')"
echo "ok: a failure: $(spoken | tr '\n' '|')"

# 4. Two close requests during a join: the question is said with its text, not only as a box with a button.
slow_source "$dir/lang.003" 1M
xdotool key alt+l
drop_onto_list "$dir/a.001" "$dir/lang.003"
quiet
xdotool key alt+k
wait_for 'said "Bearbeitet: $dir/a.001"' 10 || fail "question: the join did not start: $(spoken | tr '\n' '|')"
mark
"$x11_close" "$win"
sleep 0.3
"$x11_close" "$win"
wait_for '[[ -n "$(window_named Kettwerk)" ]]' 10 || fail "question: not asked"
quiet
spoken | grep -q "Soll Kettwerk jetzt beendet werden" && spoken | grep -q "Die Zieldatei bleibt dann unvollständig" ||
    fail "question: its text was not said: $(spoken | tr '\n' '|')"
echo "ok: the question: $(spoken | tr '\n' '|')"
activate_window Kettwerk
xdotool key Return  # "Nein"
wait_for '[[ -z "$(window_named Kettwerk)" ]]' 10 || fail "question: it did not close on Nein"
slow_source_end "$dir/lang.003"
expect_ended "question: the first close request after the join" 20
echo "1 passed, 0 failed"

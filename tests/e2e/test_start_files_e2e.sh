#!/usr/bin/env bash
# Files handed over at start, on the real program under Xvfb with a window manager: `kettwerk FILE…` lists them as
# a drop of them would (names with spaces, quotes and bytes that are not UTF-8; a relative one; the proposal from
# the last), and a second start, while the first joins, opens no window of its own: its files join the first one's
# list after the join, and the first window is raised.
#   test_start_files_e2e.sh KETTWERK DESKTOP_ENTRY AT_BOX_TEXT
# Runs in a session of its own (in_own_session.sh).
source "$(dirname "$0")/e2e_lib.sh"
app="$1"
entry="$2"
at_box_text="$3"

# A file manager's "Open with" hands the selected files over through the desktop entry's %F.
grep -qx 'Exec=kettwerk %F' "$entry" || fail "the desktop entry does not hand files over: $(grep '^Exec' "$entry")"

e2e_start_desktop
dir="$E2E_WORK"
printf 'eins-' >"$dir/mit Leerzeichen.001"
printf 'zwei-' >"$dir/mit \"Anführung\".002"
latin1="$dir/caf"$'\xe9'".003"
printf 'drei' >"$latin1"
printf 'relativ-' >"$dir/rel.000"

start_app "$app" "$dir/mit Leerzeichen.001" "$dir/mit \"Anführung\".002" rel.000 "$latin1"
xdotool windowactivate --sync "$win" key alt+k
proposal="$dir/caf"$'\xe9'
wait_for '[[ "$(contents_of "$proposal")" == eins-zwei-relativ-drei ]]' 10 ||
    fail "the files handed over were joined as '$(contents_of "$proposal")': $(ls "$dir")"
echo "ok: files handed over at start"
stop_app

# File URIs, as a launcher's %U hands them over: taken as a drop takes them, a local one listed, another host's
# refused in the box.
printf 'uri' >"$dir/uri teil.001"
start_app "$app" "file://$dir/uri%20teil.001" "file://fremd/x.001"
activate_window "Kettwerk"
xdotool key Return
wait_for '[[ -z "$(window_named Kettwerk)" ]]' 10 || fail "the box about another host's file did not close"
xdotool windowactivate --sync "$win" key alt+k
wait_for '[[ "$(contents_of "$dir/uri teil")" == uri ]]' 10 || fail "the file URI was joined as '$(contents_of "$dir/uri teil")'"
echo "ok: file URIs at start"
stop_app

# A part run that stops at a gap: the parts before it are listed, and the box says what lies beyond it.
printf 'eins-' >"$dir/luecke.001"
printf 'zwei-' >"$dir/luecke.002"
printf 'vier' >"$dir/luecke.004"
start_app env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$app" "$dir/luecke.001"
activate_window "Kettwerk"
said="$("$at_box_text" Kettwerk Kettwerk)" || fail "the box about the gap cannot be read"
[[ "$said" == *"Teil luecke.003 fehlt; luecke.004 nicht übernommen."* ]] || fail "the box about the gap says '$said'"
xdotool key Return
wait_for '[[ -z "$(window_named Kettwerk)" ]]' 10 || fail "the box about the gap did not close"
xdotool windowactivate --sync "$win" key alt+k
wait_for '[[ "$(contents_of "$dir/luecke")" == eins-zwei- ]]' 10 || fail "the run before the gap was joined as '$(contents_of "$dir/luecke")'"
echo "ok: a gap in the parts is told"
stop_app

# A second start during a join: it ends at once, without a window; its file waits for the join and is appended.
printf 'spaet' >"$dir/spaet.004"
start_held_join
"$app" "$dir/spaet.004" &
second=$!
wait_for '! kill -0 "$second" 2>/dev/null' 10 || fail "the second start did not end"
wait "$second" || fail "the second start ended with $?"
[[ "$(xdotool search --onlyvisible --name '^Dateien verkettieren$' | wc -l)" == 1 ]] || fail "a second window opened"
[[ "$(size_of "$dir/T1")" == $((1024 * 1024)) ]] || fail "the join did not wait: T1 has $(size_of "$dir/T1") bytes"
release
wait_for '[[ "$(size_of "$dir/T1")" == $((1024 * 1024)) && "$(title_of "$win")" == "Fertig!" ]]' 20 ||
    fail "the held join did not end"
# The list now ends with the second start's file, whose name the target was proposed from: Alt+K joins the pipe
# (no writer left) and it.
xdotool windowactivate --sync "$win" key alt+k
wait_for '[[ "$(contents_of "$dir/spaet")" == spaet ]]' 10 ||
    fail "the second start's file was not listed: spaet holds '$(contents_of "$dir/spaet")'"
echo "ok: a second start hands its files to the first"
echo "1 passed, 0 failed"
